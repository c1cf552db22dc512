// Test pages: each calls the program through the page API and posts what happened to /__report,
// where the tests read it back. The page's role is its body's data-e2e attribute.
const bridge = window.__BRIDGE__;
const query = new URLSearchParams(location.search);
const tag = query.get("tag");

function report(fields) {
  const body = { ...fields, tag, page: location.href, bridge: Boolean(bridge) };
  return fetch("/__report", {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify(body),
  });
}

// Resolves with the command's outcome as a plain record; an error is kept as the text it was.
function call(command, args) {
  if (!bridge) return Promise.resolve({ ok: false, error: "no page API", error_type: "none" });
  return bridge.core.invoke(command, args).then(
    (value) => ({ ok: true, value: value === undefined ? null : value }),
    (error) => ({ ok: false, error: String(error), error_type: typeof error }),
  );
}

function show(text) {
  document.getElementById("outcome").textContent = text;
}

const roles = {
  async call() {
    const command = query.get("cmd");
    let args = {};
    try {
      args = JSON.parse(query.get("args") || "{}");
    } catch {
      await report({ kind: "call", cmd: command, ok: false, error: "args are not JSON" });
      return;
    }
    const outcome = await call(command, args);
    show(JSON.stringify(outcome));
    await report({ kind: "call", cmd: command, args, ...outcome });
    const next = query.get("next");
    if (next) location.assign(next);
  },

  async listen() {
    const events = query.getAll("event");
    if (bridge) {
      for (const event of events) {
        await bridge.event.listen(event, ({ payload }) => {
          report({ kind: "event", event, payload });
        });
      }
    }
    show(`listening for ${events.join(", ")}`);
    await report({ kind: "listening", events });
  },

  async chat() {
    if (bridge) {
      await bridge.event.listen("tindleway://chat-open", ({ payload }) => {
        report({ kind: "chat-open", payload });
      });
    }
    show(query.get("c") ? `Conversation ${query.get("c")}` : "All conversations");
    await report({ kind: "chat", in: query.get("in"), conversation: query.get("c") });
  },

  async finish() {
    const outcome = await call("take_sign_in", {});
    show(outcome.ok && outcome.value ? "You're signed in" : "Nothing to finish");
    await report({ kind: "finish", ...outcome });
  },

  async connect() {
    show(`Sign in to continue (challenge ${query.get("challenge")})`);
  },
};

roles[document.body.dataset.e2e]();
