// A static file server on 127.0.0.1 for the page's tests and benchmark:
// serves one folder, answers a few more names with the same file (the
// page renamed), and remembers which files it has sent. With watch, each
// HTML page gets the watch script below as its first script, which
// records what goes wrong on the page in every engine alike (WebKit's
// driver has no console to read): uncaught errors, unhandled rejections
// and what the page's Content-Security-Policy refused. It is a file of the
// page's own origin, which the policy allows.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import path from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.txt': 'text/plain; charset=utf-8',
};

export const WATCH_PATH = '/__project1-watch.js';
const WATCH = `(() => {
  const watch = window.__project1Watch = { errors: [], violations: [] };
  addEventListener('error', (event) => {
    const error = event.error;
    watch.errors.push(error instanceof Error ? \`\${error.name}: \${error.message}\`
      : String(event.message || error));
  });
  addEventListener('unhandledrejection', (event) => {
    const reason = event.reason;
    watch.errors.push(\`unhandled rejection: \${reason instanceof Error
      ? \`\${reason.name}: \${reason.message}\` : String(reason)}\`);
  });
  document.addEventListener('securitypolicyviolation',
    (event) => watch.violations.push(\`\${event.violatedDirective} \${event.blockedURI}\`));
})();
`;

// The page with the watch script before its first: after the policy's
// meta tag, so that the policy governs it too.
function withWatch(html) {
  const tag = `<script src="${WATCH_PATH}"></script>`;
  const policy = html.match(/<meta http-equiv="Content-Security-Policy"[^>]*>/i);
  if (policy) return html.replace(policy[0], `${policy[0]}\n${tag}`);
  return html.replace(/<head>/i, `<head>\n${tag}`);
}

// serve(folder, { aliases: { '/project1.html': 'index.html' }, mounts: ['/game/'] }) -> { url, served, close }
// mounts: folders (ending in /) that serve the same files as /; files:
// { '/name': an absolute path } served from outside the folder; pages:
// { '/name.html': the HTML itself }; headers:
// more response headers for every file; rewrite(path, body): what to send
// for a file instead of body (a Buffer); hold(path): a promise to wait for
// before answering, or nothing.
export async function serve(folder, { aliases = {}, mounts = [], files = {}, pages = {},
  watch = false, headers = {}, rewrite, hold } = {}) {
  const root = path.resolve(folder);
  const served = [];
  const server = createServer(async (request, response) => {
    const pathname = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    if (pathname in pages) {
      response.writeHead(200, { 'Content-Type': TYPES['.html'], 'Cache-Control': 'no-cache' })
        .end(pages[pathname]);
      return;
    }
    if (watch && pathname === WATCH_PATH) {
      response.writeHead(200, { 'Content-Type': TYPES['.js'], 'Cache-Control': 'no-cache' })
        .end(WATCH);
      return;
    }
    const mount = mounts.find((folder) => pathname.startsWith(folder));
    let relative = aliases[pathname] ?? pathname.slice(mount ? mount.length : 1);
    if (relative === '' || relative.endsWith('/')) relative += 'index.html';
    const file = files[pathname] ?? path.resolve(root, relative);
    if (!files[pathname] && file !== root && !file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    try {
      let body = await readFile(file);
      await hold?.(pathname);
      if (rewrite) body = Buffer.from(rewrite(pathname, body));
      if (watch && path.extname(file) === '.html') body = Buffer.from(withWatch(body.toString('utf8')));
      served.push({ path: pathname, file: path.relative(root, file), bytes: body.length, body });
      response.writeHead(200, {
        'Content-Type': TYPES[path.extname(file)] ?? 'application/octet-stream',
        'Content-Length': body.length,
        'Cache-Control': 'no-cache',
        ...headers,
      });
      response.end(request.method === 'HEAD' ? undefined : body);
    } catch {
      response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
    }
  });
  server.keepAliveTimeout = 1000;
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const url = `http://127.0.0.1:${server.address().port}/`;
  const close = () => new Promise((resolve) => {
    server.close(resolve);
    server.closeAllConnections();
  });
  return { url, served, close };
}
