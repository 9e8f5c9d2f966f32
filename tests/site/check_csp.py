#!/usr/bin/python3
"""The built page's Content-Security-Policy allows its own files and
WebAssembly and nothing more, and the site needs nothing it refuses: no
inline script, style attribute or event handler attribute in the page, and
no eval in its scripts.

    check_csp.py SITE_FOLDER
"""

import html.parser
import pathlib
import re
import sys

# Each directive the page may have, with the sources it may allow.
ALLOWED = {
    "default-src": {"'none'"},
    "script-src": {"'self'", "'wasm-unsafe-eval'"},
    "connect-src": {"'self'"},
    "img-src": {"'self'"},
    "style-src": {"'self'"},
    "manifest-src": {"'self'"},
    "worker-src": {"'self'"},
}


class Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.policies = []
        self.faults = []
        self.in_script = False

    def handle_starttag(self, tag, attrs):
        attributes = dict(attrs)
        if tag == "meta" and (attributes.get("http-equiv") or "").lower() == \
                "content-security-policy":
            self.policies.append(attributes.get("content") or "")
        if "style" in attributes:
            self.faults.append(f"<{tag} style=...>: an inline style")
        for name in attributes:
            if name.startswith("on"):
                self.faults.append(f"<{tag} {name}=...>: an inline event handler")
        if tag == "script":
            self.in_script = bool(attributes.get("src"))
            if not attributes.get("src"):
                self.faults.append("<script> without src: an inline script")
        if tag == "style":
            self.faults.append("<style>: an inline style sheet")

    def handle_endtag(self, tag):
        if tag == "script":
            self.in_script = False

    def handle_data(self, data):
        if self.in_script and data.strip():
            self.faults.append("<script src> with a body: inline script")


def check_policy(policy):
    faults = []
    seen = set()
    for directive in filter(None, (d.strip() for d in policy.split(";"))):
        name, *sources = directive.split()
        name = name.lower()
        if name in seen:
            faults.append(f"{name} given twice")
        seen.add(name)
        if name not in ALLOWED:
            faults.append(f"{name}: a directive the page has no need of")
            continue
        extra = set(sources) - ALLOWED[name]
        if extra:
            faults.append(f"{name} allows {' '.join(sorted(extra))}")
        if not sources:
            faults.append(f"{name} has no source")
    if "default-src" not in seen:
        faults.append("no default-src: whatever is not named is allowed")
    return faults


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    site = pathlib.Path(sys.argv[1])
    page = Page()
    page.feed((site / "index.html").read_text(encoding="utf-8"))
    faults = list(page.faults)
    if len(page.policies) != 1:
        faults.append(f"{len(page.policies)} Content-Security-Policy meta tags, not one")
    for policy in page.policies:
        faults += check_policy(policy)
    for script in sorted(site.glob("*.js")):
        text = script.read_text(encoding="utf-8")
        if re.search(r"(?<![\w.$])eval\s*\(|new\s+Function\s*\(", text):
            faults.append(f"{script.name} calls eval or new Function")
    for fault in faults:
        print(f"FAILED: {fault}")
    if not faults:
        print(f"The page's policy allows its own files and WebAssembly only: {page.policies[0]}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
