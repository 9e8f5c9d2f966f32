// A static file server on 127.0.0.1 for the page's tests and benchmark:
// serves one folder, answers a few more names with the same file (the
// page renamed), and remembers which files it has sent.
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

// serve(folder, { aliases: { '/project1.html': 'index.html' }, mounts: ['/game/'] }) -> { url, served, close }
// mounts: folders (ending in /) that serve the same files as /.
// rewrite(path, body): what to send for a file instead of body (a Buffer).
// hold(path): a promise to wait for before answering, or nothing.
export async function serve(folder, { aliases = {}, mounts = [], rewrite, hold } = {}) {
  const root = path.resolve(folder);
  const served = [];
  const server = createServer(async (request, response) => {
    const pathname = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    const mount = mounts.find((folder) => pathname.startsWith(folder));
    let relative = aliases[pathname] ?? pathname.slice(mount ? mount.length : 1);
    if (relative === '' || relative.endsWith('/')) relative += 'index.html';
    const file = path.resolve(root, relative);
    if (file !== root && !file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    try {
      let body = await readFile(file);
      await hold?.(pathname);
      if (rewrite) body = Buffer.from(rewrite(pathname, body));
      served.push({ path: pathname, file: path.relative(root, file), bytes: body.length, body });
      response.writeHead(200, {
        'Content-Type': TYPES[path.extname(file)] ?? 'application/octet-stream',
        'Content-Length': body.length,
        'Cache-Control': 'no-cache',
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
