// The page around the program: what the program's runtime is told (where
// its output goes, what its end looks like), and the service worker that
// keeps the site for offline use. project1.js, loaded after this, is the
// program.
"use strict";

// The program has ended (Cancel in its error box, its window closed): its
// window goes, and a line says how to start it again.
function programEnded(text, exitCode) {
  document.querySelectorAll("section.window, dialog.message-box").forEach((e) => e.remove());
  if (!document.querySelector("p.ended")) {
    const line = document.createElement("p");
    line.className = "ended";
    line.textContent = text;
    (document.getElementById("desktop") || document.body).appendChild(line);
  }
  if (exitCode !== undefined) document.body.dataset.exitCode = String(exitCode);
}

// The program's WebAssembly, fetched once: where it cannot be had (the
// network failing, the server answering with an error), the page says so
// and asks no more. A page opened from a file may not fetch at all: it says
// how to serve it.
function loadProgram(imports, receiveInstance) {
  fetch("project1.wasm", {credentials: "same-origin"})
      .then((response) => {
        if (!response.ok) throw new Error("project1.wasm: HTTP " + response.status);
        // A server that gives it another type still gives the program.
        if ((response.headers.get("Content-Type") || "").startsWith("application/wasm")) {
          return WebAssembly.instantiateStreaming(response, imports);
        }
        return response.arrayBuffer().then((bytes) => WebAssembly.instantiate(bytes, imports));
      })
      .then((result) => receiveInstance(result.instance, result.module), (error) => {
        console.error("The program could not be loaded:", error);
        programEnded(location.protocol === "file:" ?
            "Программа остановлена: страница открыта из файла, а так браузер не даёт ей " +
            "загрузить программу. Откройте её с веб-сервера: например, выполните в папке " +
            "этой страницы команду «python3 -m http.server 8000» и откройте в браузере " +
            "адрес http://localhost:8000/" :
            "Программа остановлена: не удалось загрузить её файл project1.wasm. " +
            "Проверьте подключение к сети и обновите страницу.");
      });
  return {};
}

var Module = {
  instantiateWasm: loadProgram,
  print: (text) => console.log(text),
  printErr: (text) => console.error(text),
  quit: (status, toThrow) => {
    programEnded("Программа завершена. Чтобы запустить её снова, обновите страницу.", status);
    throw toThrow;
  },
  onAbort: () => {
    programEnded("Программа остановлена из-за внутренней ошибки. " +
                 "Чтобы запустить её снова, обновите страницу.");
  },
};

// The number data of the user's language takes the browser tens of
// milliseconds to load the first time it is asked for. Have it loaded while
// the program downloads (after project1.js has asked for the .wasm), so that
// the program's own reading of the regional format at start is quick.
setTimeout(() => {
  try {
    new Intl.NumberFormat(navigator.language, {numberingSystem: "latn"}).formatToParts(1234567.5);
  } catch (e) {
    // The program reads the format again, and goes on without it as well.
  }
});

// The page is written with the program's window in it, shown before the
// program has loaded. Until the program has taken the window over (its
// section then carries the program's state), a press of Start, by a click
// or by Enter in the window, is noted on the window (data-pressed: the
// button's id, or "enter"), and the program runs it once when it comes.
function notePress(event) {
  const section = event.target instanceof Element ? event.target.closest("section.window") : null;
  if (!section || section.project1) return;
  if (event.type === "keydown") {
    if (event.key !== "Enter" || event.shiftKey || event.ctrlKey || event.altKey ||
        event.metaKey || event.isComposing || event.keyCode === 229) {
      return;
    }
    event.preventDefault();
    if (section.dataset.pressed === undefined) section.dataset.pressed = "enter";
  } else {
    const button = event.target.closest(".client .button");
    if (button && section.dataset.pressed === undefined) section.dataset.pressed = button.id;
  }
}
document.addEventListener("keydown", notePress);
document.addEventListener("click", notePress);

if ("serviceWorker" in navigator && location.protocol !== "file:") {
  window.addEventListener("load", () => {
    navigator.serviceWorker.register("sw.js").catch((e) => console.warn("No offline copy:", e));
  });
}
