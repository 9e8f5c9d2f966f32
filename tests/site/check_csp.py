#!/usr/bin/python3
"""The built page's Content-Security-Policy allows its own files and
WebAssembly and nothing more, and the site needs nothing it refuses: no
style attribute or event handler attribute in the page, no inline script
or style sheet but those the policy names by their SHA-256 (and no hash
the page does not use), and no eval in its scripts, inline ones included.

    check_csp.py SITE_FOLDER
"""

import base64
import hashlib
import html.parser
import pathlib
import re
import sys

# Each directive the page may have, with the sources it may allow; besides
# these, script-src and style-src may name the hashes of the page's inline
# scripts and style sheets.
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
        self.inline = {"script": [], "style": []}  # the bodies of inline ones
        self.open = None  # "script" or "style" inside an inline one, "src" in <script src>
        self.body = []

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
            self.open = "src" if attributes.get("src") else "script"
        if tag == "style":
            self.open = "style"
        self.body = []

    def handle_endtag(self, tag):
        if tag in ("script", "style") and self.open:
            if self.open == "src" and "".join(self.body).strip():
                self.faults.append("<script src> with a body: inline script")
            elif self.open != "src":
                self.inline[self.open].append("".join(self.body))
            self.open = None

    def handle_data(self, data):
        if self.open:
            self.body.append(data)


def sha256_source(text):
    digest = hashlib.sha256(text.encode("utf-8")).digest()
    return f"'sha256-{base64.b64encode(digest).decode()}'"


def check_hashes(policy, inline):
    """Each inline script and style sheet allowed by its hash, each hash
    for one of them."""
    faults = []
    for kind in ("script", "style"):
        sources = set()
        for directive in filter(None, (d.strip() for d in policy.split(";"))):
            name, *values = directive.split()
            if name.lower() == f"{kind}-src":
                sources = {v for v in values if v.startswith("'sha256-")}
        wanted = {sha256_source(body) for body in inline[kind]}
        for body in inline[kind]:
            if sha256_source(body) not in sources:
                faults.append(f"an inline {kind} ({len(body)} characters) the policy does not allow")
        for source in sorted(sources - wanted):
            faults.append(f"{kind}-src allows {source}, which is no inline {kind} of the page")
    return faults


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
        extra = {s for s in sources if not (name in ("script-src", "style-src") and
                                            re.fullmatch(r"'sha256-[A-Za-z0-9+/]{43}='", s))}
        extra -= ALLOWED[name]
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
        faults += check_hashes(policy, page.inline)
    scripts = [(script.name, script.read_text(encoding="utf-8")) for script in sorted(site.glob("*.js"))]
    scripts += [(f"inline script {i + 1}", text) for i, text in enumerate(page.inline["script"])]
    for name, text in scripts:
        if re.search(r"(?<![\w.$])eval\s*\(|new\s+Function\s*\(", text):
            faults.append(f"{name} calls eval or new Function")
    for fault in faults:
        print(f"FAILED: {fault}")
    if not faults:
        print(f"The page's policy allows its own files and WebAssembly only: {page.policies[0]}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
