// The start page's script against a fake page and clock: steps, timings, probe, retries.
// Run with `node --test`.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { test } from "node:test";
import vm from "node:vm";

const SCRIPT = readFileSync(new URL("../shell/shell.js", import.meta.url), "utf8");
const SITE = "https://tindleway.test";

const info = (start) => ({ version: "0.1.1", site: SITE, start });

class FakeElement {
    constructor(id) {
        this.id = id;
        this.textContent = "";
        this.hidden = false;
        this.style = {};
        this.attributes = {};
        this.listeners = {};
        const classes = new Set();
        this.classList = {
            add: (name) => classes.add(name),
            remove: (name) => classes.delete(name),
            toggle: (name, on) => (on ? classes.add(name) : classes.delete(name)),
            contains: (name) => classes.has(name),
        };
    }
    setAttribute(name, value) {
        this.attributes[name] = value;
    }
    addEventListener(type, handler) {
        this.listeners[type] = handler;
    }
    click() {
        this.listeners.click();
    }
}

// One page load: a clock that only moves when the test says so, and the page's outside world.
class Page {
    constructor({ query = "", answer = info(null), bridge = true } = {}) {
        this.now = 0;
        this.timers = [];
        this.nextTimer = 1;
        this.calls = [];
        this.probes = [];
        this.replaced = [];
        this.answer = answer;
        this.elements = {};
        const ids = ["loading", "offline", "step", "pct", "fill", "version"];
        for (const id of [...ids, "min", "close", "retry"]) {
            this.elements[id] = new FakeElement(id);
        }
        this.elements.offline.hidden = true;
        this.elements.step.textContent = "Starting up";
        this.elements.pct.textContent = "0%";
        this.track = new FakeElement("track");
        this.elements.fill.parentElement = this.track;
        this.body = new FakeElement("body");
        this.labels = ["Starting up"];

        const page = this;
        const later = (callback, delay) => {
            const id = page.nextTimer++;
            page.timers.push({ id, at: page.now + Math.max(0, delay || 0), callback });
            return id;
        };
        const context = {
            performance: { now: () => page.now },
            location: {
                search: query,
                replace: (url) => page.replaced.push({ url, at: page.now }),
            },
            document: { getElementById: (id) => page.elements[id], body: this.body },
            setTimeout: later,
            clearTimeout: (id) => (page.timers = page.timers.filter((t) => t.id !== id)),
            requestAnimationFrame: (callback) => later(callback, 16),
            AbortController,
            fetch: (url, options) =>
                new Promise((resolve, reject) => {
                    const probe = { url, options, resolve, reject };
                    options.signal.addEventListener("abort", () => reject(new Error("aborted")));
                    page.probes.push(probe);
                }),
            window: !bridge ? {} : {
                __BRIDGE__: {
                    core: {
                        invoke: (command, args) => {
                            page.calls.push(command);
                            if (command !== "app_info") {
                                return Promise.resolve(null);
                            }
                            return page.answer instanceof Error
                                ? Promise.reject(page.answer.message)
                                : Promise.resolve(page.answer);
                        },
                    },
                },
            },
        };
        this.context = context;
        vm.runInNewContext(SCRIPT, context);
    }

    get label() {
        return this.elements.step.textContent;
    }
    get percent() {
        return this.elements.pct.textContent;
    }
    get offline() {
        return !this.elements.offline.hidden && this.elements.loading.hidden;
    }

    // Runs every timer due up to now + ms, in order, letting promises settle in between.
    async advance(ms) {
        const end = this.now + ms;
        await settle();
        for (;;) {
            this.timers.sort((a, b) => a.at - b.at || a.id - b.id);
            const next = this.timers[0];
            if (!next || next.at > end) {
                break;
            }
            this.timers.shift();
            this.now = next.at;
            next.callback();
            if (this.labels.at(-1) !== this.label) {
                this.labels.push(this.label);
            }
            await settle();
        }
        this.now = end;
    }

    async answerProbe(outcome = "ok") {
        const probe = this.probes.at(-1);
        if (outcome === "ok") {
            probe.resolve({ status: 0 });
        } else {
            probe.reject(new TypeError("Load failed"));
        }
        await settle();
    }
}

const settle = () => new Promise((resolve) => setImmediate(resolve));

test("a normal start reaches 100 % at about 1.62 s and opens the site at 2 s", async () => {
    const page = new Page();
    await page.advance(699);
    assert.equal(page.calls.length, 0);
    await page.advance(1);
    assert.deepEqual(page.calls, ["app_info"]);
    assert.equal(page.probes.length, 1);
    assert.equal(page.probes[0].url, `${SITE}/api/health`);
    assert.equal(page.probes[0].options.mode, "no-cors");
    assert.equal(page.probes[0].options.cache, "no-store");
    assert.equal(page.elements.version.textContent, "v0.1.1");

    await page.advance(50);
    await page.answerProbe();
    await page.advance(800);
    assert.equal(page.label, "Almost there");
    await page.advance(70);
    assert.equal(page.label, "Almost there");
    assert.ok(page.elements.fill.classList.contains("is-done"));
    await page.advance(200);
    assert.equal(page.label, "Opening Tindleway");
    await page.advance(500);
    assert.deepEqual(page.replaced, [{ url: `${SITE}/`, at: 2000 }]);
    assert.equal(page.percent, "100%");
    assert.equal(page.track.attributes["aria-valuenow"], "100");
    const labels = ["Starting up", "Connecting", "Almost there", "Opening Tindleway"];
    assert.deepEqual(page.labels, labels);
});

test("after a lost connection it reconnects at once and opens 380 ms after the probe", async () => {
    const page = new Page({ query: "?lost=1", answer: info("/games?tab=2") });
    await page.advance(0);
    assert.deepEqual(page.calls, ["app_info"]);
    assert.ok(page.elements.step.classList.contains("is-swap"));
    await page.advance(10);
    await page.answerProbe();
    await page.advance(379);
    assert.deepEqual(page.replaced, []);
    await page.advance(1);
    assert.deepEqual(page.replaced, [{ url: `${SITE}/games?tab=2`, at: 390 }]);
    assert.ok(page.labels.includes("Reconnecting"));
});

test("only ?lost=1 and &lost=1 count as a lost connection", async () => {
    const cases = [
        ["?lost=1", true],
        ["?a=b&lost=1", true],
        ["?lost=1&a=b", true],
        ["?lost=10", false],
        ["?nolost=1", false],
        ["?lost=0", false],
        ["", false],
    ];
    for (const [query, lost] of cases) {
        const page = new Page({ query });
        await page.advance(0);
        assert.equal(page.calls.length, lost ? 1 : 0, query);
    }
});

test("the start path is used only when it is a site path", async () => {
    const cases = [
        ["/games?tab=2#x", "/games?tab=2#x"],
        [null, "/"],
        ["", "/"],
        ["//elsewhere.test/x", "/"],
        ["games", "/"],
        [42, "/"],
        ["/", "/"],
    ];
    for (const [start, path] of cases) {
        const page = new Page({ query: "?lost=1", answer: info(start) });
        await page.advance(0);
        await page.answerProbe();
        await page.advance(400);
        assert.deepEqual(page.replaced.map((r) => r.url), [SITE + path], String(start));
    }
});

test("any answer of the probe counts, and a slow one shows Almost there at 92 %", async () => {
    const page = new Page();
    await page.advance(700 + 2499);
    assert.equal(page.label, "Connecting");
    await page.advance(1 + 200);
    assert.equal(page.label, "Almost there");
    await page.advance(3000);
    assert.equal(page.percent, "92%");
    await page.answerProbe();
    await page.advance(380);
    assert.equal(page.replaced.length, 1);
});

test("an unreachable site goes offline and tries again every 5 s, once per retry", async () => {
    const page = new Page();
    await page.advance(700);
    await page.answerProbe("fail");
    assert.ok(page.offline);
    assert.ok(page.body.classList.contains("is-offline"));
    await page.advance(4999);
    assert.equal(page.probes.length, 1);
    await page.advance(1);
    assert.equal(page.probes.length, 2);
    assert.ok(!page.offline);
    assert.ok(!page.body.classList.contains("is-offline"));
    assert.deepEqual(page.calls, ["app_info"], "the stored answer serves the second attempt");

    // The probe gives up after 8 s.
    await page.advance(8000);
    assert.ok(page.offline);
    await page.advance(5000);
    assert.equal(page.probes.length, 3);
    await page.answerProbe();
    await page.advance(380);
    assert.deepEqual(page.replaced.map((r) => r.url), [`${SITE}/`]);
});

test("Try again runs one attempt at once and cancels the pending retry", async () => {
    const page = new Page();
    await page.advance(700);
    await page.answerProbe("fail");
    await page.advance(1000);
    page.elements.retry.click();
    await page.advance(0);
    assert.equal(page.probes.length, 2);
    await page.advance(16);
    assert.ok(parseInt(page.percent) < 5, `the bar starts again from 0, not ${page.percent}`);
    await page.advance(4500);
    assert.equal(page.probes.length, 2, "the old retry was cancelled");
});

test("a refused or empty app_info leaves the page at its first step, never retried", async () => {
    const answers = [new Error("Command app_info not allowed by ACL"), null, { version: "0.1.1" }];
    for (const answer of answers) {
        const page = new Page({ answer });
        await page.advance(30000);
        assert.deepEqual(page.calls, ["app_info"]);
        assert.equal(page.probes.length, 0);
        assert.equal(page.label, "Starting up");
        assert.equal(page.elements.version.textContent, "");
        assert.ok(!page.offline);
    }
});

test("without the page API the page waits at its first step", async () => {
    const page = new Page({ bridge: false });
    await page.advance(30000);
    assert.equal(page.label, "Starting up");
    assert.equal(page.probes.length, 0);
    assert.deepEqual(page.replaced, []);
});

test("the window buttons call their commands", async () => {
    const page = new Page();
    page.elements.min.click();
    page.elements.close.click();
    assert.deepEqual(page.calls, ["win_minimize", "win_close"]);
});
