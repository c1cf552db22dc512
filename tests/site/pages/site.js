// The product site's shared script: its own title bar, and the program's events when it runs
// inside the companion.
const bridge = window.__BRIDGE__;
const status = document.getElementById("status");

if (status) {
  status.textContent = bridge ? "In the Tindleway app" : "In a browser";
}

for (const button of document.querySelectorAll("header button[data-command]")) {
  button.addEventListener("click", () => {
    if (bridge) bridge.core.invoke(button.dataset.command).catch(() => {});
  });
}

if (bridge) {
  bridge.event.listen("tindleway://open", ({ payload }) => {
    if (typeof payload === "string" && payload.startsWith("/")) location.assign(payload);
  });
  bridge.event.listen("tindleway://update-ready", ({ payload }) => {
    if (status) status.textContent = `Update ready: v${payload}`;
  });
}
