// Test pages: each calls the program through the page API and posts what happened to /__report,
// where the tests read it back. The page's role is its body's data-e2e attribute.
const bridge = window.__BRIDGE__;
const query = new URLSearchParams(location.search);
const tag = query.get("tag");

function report(fields) {
  const body = JSON.stringify({ ...fields, tag, page: location.href, bridge: Boolean(bridge) });
  if (location.protocol === "app:") {
    // A local page reports across origins, as a simple request that needs no preflight.
    return fetch("https://tindleway.test/__report", { method: "POST", mode: "no-cors", body });
  }
  const headers = { "Content-Type": "application/json" };
  return fetch("/__report", { method: "POST", headers, body });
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

function queryArgs() {
  return JSON.parse(query.get("args") || "{}");
}

function withTimeout(promise, milliseconds) {
  return Promise.race([
    promise,
    new Promise((_, reject) => setTimeout(() => reject(new Error("no answer")), milliseconds)),
  ]);
}

// Runs an attempt that may throw or never settle, as a plain record.
async function attempt(action) {
  try {
    const value = await withTimeout(Promise.resolve().then(action), 3000);
    return { ok: true, value: value === undefined ? null : value };
  } catch (error) {
    return { ok: false, error: String(error) };
  }
}

// Sends one message to the bridge's relay the way the page API does, bypassing it, and waits
// for the relay's raw answer; "refused unsent" when the relay cancels the message.
function rawCall(detail) {
  return withTimeout(
    new Promise((resolve) => {
      addEventListener("__bridge_answer__", (event) => resolve(event.detail), { once: true });
      if (!dispatchEvent(new CustomEvent("__bridge_call__", { detail, cancelable: true }))) {
        resolve("refused unsent");
      }
    }),
    5000,
  ).catch((error) => String(error));
}

async function elapsed(run) {
  const start = performance.now();
  await run();
  return performance.now() - start;
}

const sequential = (send, count) =>
  elapsed(async () => {
    for (let i = 0; i < count; i++) await send();
  });
const concurrent = (send, count) => elapsed(() => Promise.all(Array.from({ length: count }, send)));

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

  // Takes the sign-in, then asks once more: a result is handed over only once.
  async finish() {
    const outcome = await call("take_sign_in", {});
    const again = await call("take_sign_in", {});
    show(outcome.ok && outcome.value ? "You're signed in" : "Nothing to finish");
    await report({ kind: "finish", ...outcome, again });
  },

  async calls() {
    const commands = query.getAll("cmd");
    const times = Number(query.get("times") || 1);
    const args = queryArgs();
    const calls = [];
    for (let i = 0; i < times; i++) {
      for (const command of commands) {
        calls.push(call(command, args).then((outcome) => ({ cmd: command, ...outcome })));
      }
    }
    const results = await Promise.all(calls);
    show(`${results.length} calls answered`);
    await report({ kind: "calls", results });
  },

  async frame() {
    const frame = document.createElement("iframe");
    frame.src = query.get("src");
    document.querySelector("main").append(frame);
  },

  // Inside a frame: every way a frame might reach the bridge of the page around it.
  async framed() {
    const forged = JSON.stringify({
      document: "forged",
      url: "https://tindleway.test/",
      call: JSON.stringify({ id: 1, cmd: "app_info", args: {} }),
    });
    const attempts = {
      own_api: typeof window.__BRIDGE__,
      own_handler: typeof window.webkit?.messageHandlers?.__bridge__,
      parent_api: await attempt(() => parent.__BRIDGE__.core.invoke("app_info")),
      top_api: await attempt(() => top.__BRIDGE__.core.invoke("app_info")),
      parent_event: await attempt(() =>
        parent.dispatchEvent(new parent.CustomEvent("__bridge_call__", { detail: forged })),
      ),
      handler_post: await attempt(() =>
        window.webkit.messageHandlers.__bridge__.postMessage(forged),
      ),
    };
    show(JSON.stringify(attempts));
    await report({ kind: "framed", attempts });
  },

  // Starts a call and goes to the next page at once, before the answer can come.
  async leave() {
    await report({ kind: "leaving" });
    call(query.get("cmd"), queryArgs());
    location.assign(query.get("next"));
  },

  // Messages that the page API never sends, posted to the relay directly, one at a time.
  async malformed() {
    const bytes = Array.from({ length: 256 }, (_, i) => String.fromCharCode(i)).join("");
    const messages = {
      not_json: "not json",
      array: "[1, 2]",
      no_id: JSON.stringify({ cmd: "app_info" }),
      text_id: JSON.stringify({ id: "900001", cmd: "app_info" }),
      negative_id: JSON.stringify({ id: -1, cmd: "app_info" }),
      fractional_id: JSON.stringify({ id: 1.5, cmd: "app_info" }),
      no_command: JSON.stringify({ id: 900002 }),
      empty_command: JSON.stringify({ id: 900003, cmd: "" }),
      number_command: JSON.stringify({ id: 900004, cmd: 5 }),
      binary: bytes,
      lone_surrogate: '{"id": 900005, "cmd": "app_info\ud800"}',
      huge: JSON.stringify({ id: 900006, cmd: "app_info", args: { x: "x".repeat(9 << 20) } }),
      object: { id: 900007, cmd: "app_info" },
      nothing: undefined,
    };
    const answers = {};
    for (const [name, detail] of Object.entries(messages)) {
      answers[name] = await rawCall(detail);
    }
    const cyclic = {};
    cyclic.self = cyclic;
    const unsendable = await call("app_info", cyclic);
    // Calls the page API does send, with texts the program must still answer.
    const huge = "x".repeat(9 << 20);
    const huge_args = await attempt(() => bridge.core.invoke("notify", { title: huge }));
    const lone_surrogate_args = await attempt(() =>
      bridge.core.invoke("win_pin", { on: "\ud800" }),
    );
    const after = await call("app_info", {});
    show(JSON.stringify(answers));
    await report({ kind: "malformed", answers, unsendable, huge_args, lone_surrogate_args, after });
  },

  // What a hostile page throws at the bridge (attack=deep, names or listeners); each outcome is
  // reported with the answer of an app_info call made afterwards, and how 20,000 concurrent
  // app_info calls made after that were answered.
  async hostile() {
    const attacks = {
      // The bridge's call event dispatched by the page itself, nested 100,000 deep inside a key
      // that no command reads.
      async deep() {
        const levels = 100000;
        const arrays = "[".repeat(levels) + "]".repeat(levels);
        const objects = '{"a":'.repeat(levels) + "1" + "}".repeat(levels);
        return {
          arrays: await rawCall(`{"id":900101,"cmd":"app_info","args":{"ignored":${arrays}}}`),
          objects: await rawCall(`{"id":900102,"cmd":"app_info","args":{"ignored":${objects}}}`),
        };
      },
      // 400 listen calls with 4 MiB names, 40 at a time, and names just past the rule.
      async names() {
        const huge = "a".repeat(4 << 20);
        const huge_outcomes = [];
        for (let batch = 0; batch < 10; batch++) {
          const calls = Array.from({ length: 40 }, () =>
            call("plugin:event|listen", { event: huge, handler: 1 }),
          );
          huge_outcomes.push(...(await Promise.all(calls)));
        }
        const refusals = [...new Set(huge_outcomes.map((outcome) => JSON.stringify(outcome)))];
        return {
          huge: refusals.map((text) => JSON.parse(text)),
          longest: await call("plugin:event|listen", { event: "b".repeat(256), handler: 2 }),
          too_long: await call("plugin:event|listen", { event: "b".repeat(257), handler: 3 }),
          spaced: await call("plugin:event|listen", { event: "a b", handler: 4 }),
          unlisten_huge: await call("plugin:event|unlisten", { event: huge, eventId: 1 }),
        };
      },
      // Listeners up to the bound of one document, and one more.
      async listeners() {
        const bound = Number(query.get("bound"));
        const listen = (id) => call("plugin:event|listen", { event: "e2e-many", handler: id });
        const accepted = await Promise.all(Array.from({ length: bound }, (_, id) => listen(id)));
        const beyond = await listen(bound);
        const freed = await call("plugin:event|unlisten", { event: "e2e-many", eventId: 0 });
        return {
          accepted: accepted.filter((outcome) => outcome.ok).length,
          beyond,
          freed,
          again: await listen(bound),
          more: await listen(bound + 1),
        };
      },
    };
    const attack = query.get("attack");
    const outcome = await attacks[attack]();
    const after = await call("app_info", {});
    const flood = await Promise.all(Array.from({ length: 20000 }, () => call("app_info", {})));
    const answers = [...new Set(flood.map((outcome) => JSON.stringify(outcome)))];
    const concurrent = { calls: flood.length, answers: answers.map((text) => JSON.parse(text)) };
    show(JSON.stringify({ attack, after }));
    await report({ kind: "hostile", attack, outcome, after, concurrent });
  },

  // A top-level page posting to the bridge itself, claiming another address.
  async forge() {
    const call = JSON.stringify({ id: 900001, cmd: "app_info", url: "https://tindleway.test/" });
    const handler = typeof window.webkit?.messageHandlers?.__bridge__;
    const answer = await rawCall(call);
    await report({ kind: "forge", handler, answer });
  },

  async "new-window"() {
    const target = query.get("url");
    const link = document.getElementById("link");
    link.href = target;
    document.getElementById("open").addEventListener("click", () => {
      const opened = window.open(target, "_blank");
      report({ kind: "new-window", via: "open", opened: opened === null ? null : typeof opened });
    });
    await report({ kind: "new-window-ready" });
  },

  // Round trips of a command through the bridge beside the engine's bare channel.
  async bench() {
    const count = Number(query.get("n") || 1000);
    const rounds = Number(query.get("rounds") || 5);
    const command = query.get("cmd") || "app_info";
    await withTimeout(
      (async () => {
        while (!window.webkit?.messageHandlers?.probe_echo) {
          await new Promise((resolve) => setTimeout(resolve, 20));
        }
      })(),
      10000,
    );
    const echo = window.webkit.messageHandlers.probe_echo;
    const raw = () => echo.postMessage("");
    const bridged = () => bridge.core.invoke(command).catch(() => {});
    const answer = await call(command, {});
    await sequential(raw, 200);
    await sequential(bridged, 200);
    const results = {
      raw_sequential: [],
      bridge_sequential: [],
      raw_concurrent: [],
      bridge_concurrent: [],
    };
    for (let round = 0; round < rounds; round++) {
      results.raw_sequential.push(await sequential(raw, count));
      results.bridge_sequential.push(await sequential(bridged, count));
      results.raw_concurrent.push(await concurrent(raw, count));
      results.bridge_concurrent.push(await concurrent(bridged, count));
    }
    show(JSON.stringify(results));
    await report({ kind: "bench", command, count, answer, results });
  },

  async connect() {
    show(`Sign in to continue (challenge ${query.get("challenge")})`);
  },
};

roles[document.body.dataset.e2e]();
