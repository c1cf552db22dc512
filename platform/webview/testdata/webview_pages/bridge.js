"use strict";

const bridge = window.__BRIDGE__;

const outcome = (promise) =>
    promise.then(
        (value) => ({ ok: true, value }),
        (error) => ({ ok: false, error, type: typeof error }),
    );

const frameReport = new Promise((resolve) => window.addEventListener("message", (e) => resolve(e.data)));

// Raw messages past the page API: what comes back for each, read off the relay's answers.
const raw = (detail) =>
    new Promise((resolve) => {
        const heard = (event) => {
            window.removeEventListener("__bridge_answer__", heard);
            resolve(JSON.parse(event.detail));
        };
        window.addEventListener("__bridge_answer__", heard);
        window.dispatchEvent(new CustomEvent("__bridge_call__", { detail }));
    });

(async () => {
    const replaced = (() => {
        try {
            window.__BRIDGE__ = null;
        } catch {}
        try {
            bridge.core.invoke = null;
        } catch {}
        return window.__BRIDGE__ === bridge && typeof bridge.core.invoke === "function";
    })();
    const heard = [];
    const stop = await bridge.event.listen("ping", (e) => heard.push(e));
    const echoed = await outcome(bridge.core.invoke("echo", { a: [1, "two"], b: null }));
    const defaults = await outcome(bridge.core.invoke("echo"));
    const unknown = await outcome(bridge.core.invoke("nothing_here"));
    const refused = await outcome(bridge.core.invoke("secret"));
    const dropped = await outcome(bridge.core.invoke("drop"));
    const twice = await outcome(bridge.core.invoke("twice"));
    const worker = await outcome(bridge.core.invoke("from_worker"));
    const framework = await outcome(bridge.core.invoke("plugin:window|nothing"));
    const visible = await outcome(bridge.window.isVisible());
    const malformed = [
        await raw("not json"),
        await raw(JSON.stringify({ cmd: "echo" })),
        await raw(JSON.stringify({ id: 5 })),
        await raw(42),
    ];
    const huge = await outcome(bridge.core.invoke("echo", { x: "x".repeat(9 * 1024 * 1024) }));
    await bridge.core.invoke("emit_ping");
    await new Promise((resolve) => setTimeout(resolve, 300));
    await stop();
    await bridge.core.invoke("emit_ping");
    await new Promise((resolve) => setTimeout(resolve, 300));
    await bridge.core.invoke("report", {
        frozen: Object.isFrozen(bridge) && Object.isFrozen(bridge.core) && Object.isFrozen(bridge.window),
        replaced,
        echoed,
        defaults,
        unknown,
        refused,
        dropped,
        twice,
        worker,
        framework,
        visible,
        malformed: malformed.map((answer) => answer.error),
        huge,
        after_malformed: await outcome(bridge.core.invoke("echo", { still: true })),
        heard,
        frame: await frameReport,
    });
})();
