// The setup page's script against a fake page and clock: buttons, the bar's timings, panels.
// Run with `node --test`.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { test } from "node:test";
import vm from "node:vm";

const SCRIPT = readFileSync(new URL("../ui/setup.js", import.meta.url), "utf8");

class FakeElement {
    constructor(id) {
        this.id = id;
        this.textContent = "";
        this.hidden = false;
        this.disabled = false;
        this.style = {};
        this.dataset = {};
        this.listeners = {};
        const classes = new Set();
        this.classList = {
            add: (name) => classes.add(name),
            remove: (name) => classes.delete(name),
            toggle: (name, on) => (on ? classes.add(name) : classes.delete(name)),
            contains: (name) => classes.has(name),
        };
    }
    addEventListener(type, handler) {
        this.listeners[type] = handler;
    }
    click() {
        let prevented = false;
        this.listeners.click({ preventDefault: () => (prevented = true) });
        return prevented;
    }
}

// One page load: a clock that moves only when the test says so, and a program that answers
// `setup_info` with `info` and holds `install` until the test settles it.
class Page {
    constructor({ info = { version: "0.1.1", installed: null } } = {}) {
        this.now = 0;
        this.timers = [];
        this.nextTimer = 1;
        this.calls = [];
        this.windowCalls = [];
        this.errors = [];
        this.labels = [];
        this.elements = {};
        const ids = ["min", "close", "install", "open", "retry", "help", "step", "pct", "fill",
                     "version", "welcome", "working", "done", "failed"];
        for (const id of ids) {
            this.elements[id] = new FakeElement(id);
        }
        for (const hidden of ["open", "working", "done", "failed"]) {
            this.elements[hidden].hidden = true;
        }
        this.elements.install.textContent = "Install";
        this.elements.step.textContent = "Getting things ready";
        this.elements.pct.textContent = "0%";
        this.links = ["terms", "privacy"].map((page) => {
            const link = new FakeElement(page);
            link.dataset.page = page;
            return link;
        });
        this.body = new FakeElement("body");
        this.documentListeners = {};

        const page = this;
        const schedule = (callback, delay, every) => {
            const id = page.nextTimer++;
            page.timers.push({ id, at: page.now + Math.max(0, delay || 0), callback, every });
            return id;
        };
        const cancel = (id) => (page.timers = page.timers.filter((t) => t.id !== id));
        const context = {
            performance: { now: () => page.now },
            console: { error: (error) => page.errors.push(error) },
            document: {
                getElementById: (id) => page.elements[id],
                querySelectorAll: () => page.links,
                addEventListener: (type, handler) => (page.documentListeners[type] = handler),
                body: this.body,
            },
            setTimeout: (callback, delay) => schedule(callback, delay, 0),
            clearTimeout: cancel,
            setInterval: (callback, delay) => schedule(callback, delay, delay),
            clearInterval: cancel,
            window: {
                __BRIDGE__: {
                    core: {
                        invoke: (command, args) => {
                            page.calls.push({ command, args, at: page.now });
                            if (command === "setup_info") {
                                return Promise.resolve(info);
                            }
                            if (command === "install") {
                                return new Promise((resolve, reject) => {
                                    page.install = { resolve, reject };
                                });
                            }
                            return Promise.resolve(null);
                        },
                    },
                    window: {
                        minimize: () => page.windowCalls.push("minimize"),
                        close: () => page.windowCalls.push("close"),
                    },
                },
            },
        };
        vm.runInNewContext(SCRIPT, context);
    }

    get panel() {
        return ["welcome", "working", "done", "failed"].filter((id) => !this.elements[id].hidden);
    }
    get percent() {
        return this.elements.pct.textContent;
    }
    get width() {
        return parseFloat(this.elements.fill.style.width);
    }
    get busy() {
        return this.body.classList.contains("is-busy");
    }
    called(command) {
        return this.calls.filter((call) => call.command === command);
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
            this.now = next.at;
            if (next.every) {
                next.at += next.every;
            } else {
                this.timers.shift();
            }
            next.callback();
            if (this.labels.at(-1) !== this.elements.step.textContent) {
                this.labels.push(this.elements.step.textContent);
            }
            await settle();
        }
        this.now = end;
    }

    key(event) {
        let prevented = false;
        this.documentListeners.keydown({ ...event, preventDefault: () => (prevented = true) });
        return prevented;
    }
}

const settle = () => new Promise((resolve) => setImmediate(resolve));

test("the welcome panel offers Install, Update or Reinstall from setup_info", async () => {
    const cases = [
        [null, "Install", true],
        [undefined, "Install", true],
        ["", "Reinstall", false],
        ["0.1.1", "Reinstall", false],
        ["0.2.0", "Reinstall", false],
        ["0.1.0", "Update to v0.1.1", false],
        ["0.1", "Update to v0.1.1", false],
        ["0.1.1-beta", "Update to v0.1.1", false],
        ["0.0.9.9", "Update to v0.1.1", false],
    ];
    for (const [installed, text, openHidden] of cases) {
        const info = installed === undefined ? { version: "0.1.1" } : { version: "0.1.1", installed };
        const page = new Page({ info });
        await page.advance(0);
        assert.equal(page.elements.version.textContent, "v0.1.1", String(installed));
        assert.equal(page.elements.install.textContent, text, String(installed));
        assert.equal(page.elements.open.hidden, openHidden, String(installed));
        assert.deepEqual(page.panel, ["welcome"]);
    }
});

test("the bar creeps to 18, 62 and 84 % and holds at 94 % with its labels", async () => {
    const page = new Page();
    page.elements.install.click();
    assert.deepEqual(page.panel, ["working"]);
    assert.ok(page.busy);
    assert.equal(page.percent, "0%");
    // Each step's threshold is crossed on the creep step the page's timings name.
    for (const [steps, threshold] of [[6, 18], [31, 62], [63, 84]]) {
        await page.advance(steps * 60 - 60 - page.now);
        assert.ok(page.width < threshold, `${threshold} % not before step ${steps}`);
        await page.advance(60);
        assert.ok(page.width >= threshold, `${threshold} % at step ${steps}`);
    }
    await page.advance(6960 - 3780 - 60);
    assert.ok(page.width < 94);
    await page.advance(60);
    assert.equal(page.width, 94);
    await page.advance(20000);
    assert.equal(page.width, 94);
    assert.equal(page.elements.step.textContent, "Almost done");
    assert.deepEqual(page.labels, [
        "Getting things ready", "Installing Tindleway", "Adding shortcuts", "Almost done",
    ]);
});

test("a quick install keeps the working panel 2.2 s, finishes by 4 every 16 ms, then launches", async () => {
    const page = new Page();
    page.elements.install.click();
    await page.advance(500);
    page.install.resolve(null);
    await page.advance(2200 - 500 - 1);
    assert.deepEqual(page.panel, ["working"]);
    const before = page.width;
    assert.ok(before < 94);
    await page.advance(1);
    await page.advance(16);
    assert.equal(page.width, before + 4);
    // From below 70 % the bar needs at most nine more steps to reach 100 %.
    const steps = Math.ceil((100 - before) / 4);
    await page.advance(16 * (steps - 1) - 1);
    assert.ok(page.width < 100);
    await page.advance(1);
    assert.equal(page.width, 100);
    assert.equal(page.percent, "100%");
    await page.advance(249);
    assert.deepEqual(page.panel, ["working"]);
    await page.advance(1);
    assert.deepEqual(page.panel, ["done"]);
    assert.ok(page.busy);
    const shown = page.now;
    await page.advance(1399);
    assert.equal(page.called("launch").length, 0);
    await page.advance(1);
    assert.deepEqual(page.called("launch").map((call) => call.at), [shown + 1400]);
});

test("a failed install shows the failed panel, logs the error, and Try again starts from 0 %", async () => {
    const page = new Page();
    page.elements.install.click();
    await page.advance(1000);
    page.install.reject("the installer stopped with code 1");
    await page.advance(0);
    assert.deepEqual(page.panel, ["failed"]);
    assert.ok(!page.busy);
    assert.equal(page.elements.close.disabled, false);
    assert.deepEqual(page.errors, ["the installer stopped with code 1"]);
    const stopped = page.width;
    await page.advance(5000);
    assert.equal(page.width, stopped);

    page.elements.retry.click();
    assert.deepEqual(page.panel, ["working"]);
    assert.equal(page.percent, "0%");
    await page.advance(180);
    assert.equal(page.elements.step.textContent, "Getting things ready");
    assert.equal(page.called("install").length, 2);
});

test("Close is out of reach while working or done; buttons and links call what they name", async () => {
    const page = new Page({ info: { version: "0.1.1", installed: "0.1.1" } });
    await page.advance(0);
    page.elements.min.click();
    page.elements.close.click();
    assert.deepEqual(page.windowCalls, ["minimize", "close"]);
    assert.ok(page.links[0].click(), "the link's own navigation is cancelled");
    page.links[1].click();
    page.elements.help.click();
    page.elements.open.click();
    assert.deepEqual(
        JSON.parse(JSON.stringify(page.calls.slice(1).map(({ command, args }) => [command, args]))),
        [["open_page", { page: "terms" }], ["open_page", { page: "privacy" }],
         ["open_page", { page: "help" }], ["launch", {}]]);

    page.elements.install.click();
    assert.equal(page.elements.close.disabled, true);
    page.install.resolve(null);
    await page.advance(3000);
    assert.deepEqual(page.panel, ["done"]);
    assert.equal(page.elements.close.disabled, true);
});

test("Ctrl with any key, F5 and F12 are cancelled, other keys pass; the context menu is cancelled", async () => {
    const page = new Page();
    assert.ok(page.key({ key: "r", ctrlKey: true }));
    assert.ok(page.key({ key: "Control", ctrlKey: true }));
    assert.ok(page.key({ key: "F5", ctrlKey: false }));
    assert.ok(page.key({ key: "F12", ctrlKey: false }));
    assert.ok(!page.key({ key: "Tab", ctrlKey: false }));
    let prevented = false;
    page.documentListeners.contextmenu({ preventDefault: () => (prevented = true) });
    assert.ok(prevented);
});
