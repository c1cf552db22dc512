// The pop-up page's script against a fake page, bridge, audio engine and clock.
// Run with `node --test`.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { test } from "node:test";
import vm from "node:vm";

const SCRIPT = readFileSync(new URL("../shell/toast.js", import.meta.url), "utf8");

const record = (title, more = {}) => ({
    title,
    body: "",
    image: null,
    href: null,
    sound: false,
    ...more,
});

class FakeElement {
    constructor(page, tag) {
        this.page = page;
        this.tag = tag;
        this.className = "";
        this.textContent = "";
        this.style = {};
        this.attributes = {};
        this.listeners = {};
        this.children = [];
        this.parent = null;
        this.animations = [];
        this.classList = {
            add: (name) => this.classList.contains(name) || (this.className += ` ${name}`),
            contains: (name) => this.className.split(" ").includes(name),
        };
    }
    setAttribute(name, value) {
        this.attributes[name] = value;
    }
    appendChild(child) {
        child.parent = this;
        this.children.push(child);
        return child;
    }
    append(...children) {
        children.forEach((child) => this.appendChild(child));
    }
    remove() {
        if (this.parent) {
            this.parent.children = this.parent.children.filter((child) => child !== this);
            this.parent = null;
        }
    }
    addEventListener(type, handler) {
        (this.listeners[type] ??= []).push(handler);
    }
    // Runs the element's handlers, then its parents' unless one stops the event.
    dispatch(type) {
        let stopped = false;
        const event = { type, target: this, stopPropagation: () => (stopped = true) };
        for (let at = this; at && !stopped; at = at.parent) {
            (at.listeners[type] ?? []).forEach((handler) => handler(event));
            if (type === "mouseenter" || type === "mouseleave") {
                break;
            }
        }
    }
    animate(keyframes, options) {
        const animation = { keyframes, options, state: "running" };
        animation.pause = () => (animation.state = "paused");
        animation.cancel = () => (animation.state = "cancelled");
        this.animations.push(animation);
        return animation;
    }
    find(className) {
        for (const child of this.children) {
            if (child.classList.contains(className)) {
                return child;
            }
            const below = child.find(className);
            if (below) {
                return below;
            }
        }
        return null;
    }
    getBoundingClientRect() {
        const heights = this.children.map((card) => this.page.cardHeight);
        const sum = heights.reduce((a, b) => a + b, 0);
        return { height: 4 + sum + 8 * Math.max(0, heights.length - 1) };
    }
}

// A fake audio engine that records what the chime asks of it.
class FakeAudio {
    constructor(page) {
        if (page.audioFails) {
            throw new Error("no audio device");
        }
        this.page = page;
        this.currentTime = 2.5;
        this.destination = { name: "speakers" };
        this.tones = [];
        this.closedAt = null;
        page.audio.push(this);
    }
    createOscillator() {
        const tone = { frequency: { value: 0 }, connected: null };
        tone.connect = (to) => (tone.connected = to);
        tone.start = (at) => (tone.startAt = at);
        tone.stop = (at) => (tone.stopAt = at);
        this.tones.push(tone);
        return tone;
    }
    createGain() {
        const steps = [];
        const gain = {
            steps,
            gain: {
                setValueAtTime: (value, at) => steps.push(["set", value, at]),
                exponentialRampToValueAtTime: (value, at) => steps.push(["ramp", value, at]),
            },
        };
        gain.connect = (to) => (gain.connected = to);
        this.tones.at(-1).gain = gain;
        return gain;
    }
    close() {
        this.closedAt = this.page.now;
        return Promise.resolve();
    }
}

// One page load: a clock that only moves when the test says so, and the page's outside world.
class Page {
    constructor({ bridge = true, hidden = false, answers = [] } = {}) {
        this.now = 0;
        this.timers = [];
        this.nextTimer = 1;
        this.calls = [];
        this.sizes = [];
        this.answers = [...answers];
        this.listeners = {};
        this.hidden = hidden;
        this.cardHeight = 70;
        this.audio = [];
        this.audioFails = false;
        this.listenResolved = false;
        this.stack = new FakeElement(this, "div");

        const page = this;
        const later = (callback, delay, kind = "timer") => {
            const id = page.nextTimer++;
            page.timers.push({ id, kind, at: page.now + Math.max(0, delay || 0), callback });
            return id;
        };
        const cancel = (id) => (page.timers = page.timers.filter((t) => t.id !== id));
        const window = {};
        if (bridge) {
            window.__BRIDGE__ = {
                core: {
                    invoke: (command, args) => {
                        page.calls.push({ command, args, at: page.now });
                        if (command === "toast_size") {
                            page.sizes.push(args.height);
                        }
                        if (command !== "toast_take") {
                            return Promise.resolve(null);
                        }
                        const answer = page.answers.shift() ?? [];
                        return answer instanceof Error
                            ? Promise.reject(answer.message)
                            : Promise.resolve(answer);
                    },
                },
                event: {
                    listen: (name, handler) => {
                        page.calls.push({ command: "listen", args: name, at: page.now });
                        page.listeners[name] = handler;
                        return new Promise((resolve) => setImmediate(resolve)).then(() => {
                            page.listenResolved = true;
                            return () => {};
                        });
                    },
                },
            };
            window.AudioContext = class {
                constructor() {
                    return new FakeAudio(page);
                }
            };
        }
        const context = {
            window,
            performance: { now: () => page.now },
            document: {
                get hidden() {
                    return page.hidden;
                },
                getElementById: (id) => (id === "stack" ? page.stack : null),
                createElement: (tag) => new FakeElement(page, tag),
                createElementNS: (space, tag) => {
                    const element = new FakeElement(page, tag);
                    element.namespace = space;
                    return element;
                },
            },
            setTimeout: later,
            clearTimeout: cancel,
            // A hidden page gets no frames.
            requestAnimationFrame: (callback) => later(callback, 16, "frame"),
            cancelAnimationFrame: cancel,
        };
        vm.runInNewContext(SCRIPT, context);
    }

    get cards() {
        return this.stack.children;
    }
    titles() {
        return this.cards.map((card) => card.find("t-title").textContent);
    }
    leaving() {
        return this.cards.filter((card) => card.classList.contains("is-out")).length;
    }
    opened() {
        return this.calls.filter((c) => c.command === "toast_open").map((c) => c.args.href);
    }

    async signal() {
        this.listeners["tindleway://toast"]({ event: "tindleway://toast", payload: null });
        await settle();
    }

    // Runs every timer due up to now + ms, in order, letting promises settle in between.
    async advance(ms) {
        const end = this.now + ms;
        await settle();
        for (;;) {
            this.timers.sort((a, b) => a.at - b.at || a.id - b.id);
            const next = this.timers.find((t) => t.kind === "timer" || !this.hidden);
            if (!next || next.at > end) {
                break;
            }
            this.timers = this.timers.filter((t) => t !== next);
            this.now = next.at;
            next.callback(this.now);
            await settle();
        }
        this.now = end;
    }
}

// Objects made inside the page's realm, comparable with the test's own.
const plain = (value) => JSON.parse(JSON.stringify(value));

const settle = async () => {
    for (let i = 0; i < 4; i++) {
        await new Promise((resolve) => setImmediate(resolve));
    }
};

const loaded = async (options) => {
    const page = new Page(options);
    await page.advance(0);
    return page;
};

test("without the page bridge the page calls nothing and sets no timer", async () => {
    const page = await loaded({ bridge: false });
    assert.deepEqual(page.calls, []);
    assert.deepEqual(page.timers, []);
    assert.equal(page.cards.length, 0);
});

test("the page listens for notices before its first take, and takes again on each signal", async () => {
    const page = new Page({ answers: [[record("first")], [record("second")]] });
    assert.deepEqual(page.calls.map((c) => c.command), ["listen"]);
    await page.advance(0);
    assert.ok(page.listenResolved);
    assert.deepEqual(page.calls.map((c) => c.command).slice(0, 2), ["listen", "toast_take"]);
    assert.deepEqual(page.titles(), ["first"]);

    await page.signal();
    assert.deepEqual(page.titles(), ["first", "second"]);
    assert.equal(page.calls.filter((c) => c.command === "toast_take").length, 2);
});

test("a rejected or empty take shows nothing, and the next signal still works", async () => {
    const page = await loaded({ answers: [new Error("not allowed"), null, [record("late")]] });
    assert.equal(page.cards.length, 0);
    await page.signal();
    assert.equal(page.cards.length, 0);
    await page.signal();
    assert.deepEqual(page.titles(), ["late"]);
});

test("five records show three cards; the other two follow 200 ms after the first leave", async () => {
    const five = ["a", "b", "c", "d", "e"].map((title) => record(title));
    const page = await loaded({ answers: [five] });
    assert.deepEqual(page.titles(), ["a", "b", "c"]);

    await page.advance(5999);
    assert.equal(page.leaving(), 0);
    await page.advance(1);
    assert.equal(page.leaving(), 3);
    await page.advance(199);
    assert.deepEqual(page.titles(), ["a", "b", "c"]);
    await page.advance(1);
    assert.deepEqual(page.titles(), ["d", "e"]);
    assert.equal(page.leaving(), 0);

    await page.advance(6200);
    assert.equal(page.cards.length, 0);
});

test("leaving cards do not count against the three shown", async () => {
    const page = await loaded({ answers: [["a", "b", "c"].map((t) => record(t)), [record("d")]] });
    page.cards[0].find("t-x").dispatch("click");
    assert.equal(page.leaving(), 1);
    await page.signal();
    assert.deepEqual(page.titles(), ["a", "b", "c", "d"]);
});

test("a hovered card keeps the larger of 800 ms and its time left after the mouse leaves", async () => {
    for (const [hoverAt, keeps] of [
        [5500, 800],
        [1000, 5000],
        [5999, 800],
    ]) {
        const page = await loaded({ answers: [[record("hovered")]] });
        const card = page.cards[0];
        await page.advance(hoverAt);
        card.dispatch("mouseenter");
        assert.equal(card.find("t-bar").animations[0].state, "paused");
        await page.advance(20000);
        assert.equal(page.leaving(), 0, `hovered at ${hoverAt}, paused`);

        card.dispatch("mouseleave");
        const [first, second] = card.find("t-bar").animations;
        assert.equal(first.state, "cancelled");
        assert.equal(second.options.duration, keeps);
        assert.deepEqual(plain(second.keyframes), [
            { transform: `scaleX(${keeps / 6000})` },
            { transform: "scaleX(0)" },
        ]);
        await page.advance(keeps - 1);
        assert.equal(page.leaving(), 0, `hovered at ${hoverAt}`);
        await page.advance(1);
        assert.equal(page.leaving(), 1, `hovered at ${hoverAt}`);
    }
});

test("the time bar runs from full to nothing over 6 s and holds its end", async () => {
    const page = await loaded({ answers: [[record("bar")]] });
    const [animation] = page.cards[0].find("t-bar").animations;
    assert.deepEqual(plain(animation.keyframes), [
        { transform: "scaleX(1)" },
        { transform: "scaleX(0)" },
    ]);
    assert.deepEqual(plain(animation.options), { duration: 6000, easing: "linear", fill: "forwards" });
});

test("clicks: the card opens its href and leaves; without href or on the close button nothing opens", async () => {
    const page = await loaded({
        answers: [[record("linked", { href: "/app/friends" }), record("plain"), record("closed", { href: "/x" })]],
    });
    const [linked, plain, closed] = page.cards;
    linked.find("t-title").dispatch("click");
    plain.dispatch("click");
    closed.find("t-x").dispatch("click");
    closed.find("t-x").dispatch("click");
    assert.deepEqual(page.opened(), ["/app/friends"]);
    assert.equal(page.leaving(), 3);

    await page.advance(216);
    assert.equal(page.cards.length, 0);
    assert.equal(page.sizes.at(-1), 0);
});

test("fit reports the stack's height rounded up plus 4, and 0 when empty", async () => {
    const page = await loaded({ answers: [[record("one")]] });
    await page.advance(16);
    assert.deepEqual(page.sizes, [78]);

    page.cardHeight = 70.2;
    await page.signal();
    page.answers.push([record("two")]);
    await page.signal();
    await page.advance(16);
    assert.equal(page.sizes.at(-1), Math.ceil(4 + 70.2 * 2 + 8) + 4);

    await page.advance(6200);
    assert.equal(page.cards.length, 0);
    assert.equal(page.sizes.at(-1), 0);
});

test("fit waits for the next frame while shown, and uses a timer while the page is hidden", async () => {
    const page = await loaded({ answers: [[record("shown")]] });
    assert.deepEqual(page.sizes, []);
    await page.advance(16);
    assert.deepEqual(page.sizes, [78]);

    const hidden = await loaded({ hidden: true, answers: [[record("hidden")]] });
    assert.deepEqual(hidden.sizes, [78]);

    // Hidden without the page knowing yet: no frame comes, and the wait for one is bounded.
    const unaware = new Page({ answers: [[record("unaware")]] });
    await unaware.advance(0);
    unaware.hidden = true;
    await unaware.advance(99);
    assert.deepEqual(unaware.sizes, []);
    await unaware.advance(1);
    assert.deepEqual(unaware.sizes, [78]);
});

test("a card shows its picture, texts and close button as the record gives them", async () => {
    const image = 'https://cdn.example/a "b"\\c.png';
    const page = await loaded({
        answers: [[record("<b>Title</b>", { body: "Body text", image }), record("No body")]],
    });
    const [pictured, plain] = page.cards;
    assert.equal(pictured.className, "t");
    assert.equal(pictured.attributes.role, "status");
    assert.deepEqual(
        pictured.children.map((child) => child.className),
        ["t-pic", "t-text", "t-x", "t-bar"],
    );
    const picture = pictured.find("t-pic");
    assert.equal(picture.style.backgroundImage, 'url("https://cdn.example/a \\22 b\\22 \\5c c.png")');
    assert.equal(picture.classList.contains("is-logo"), false);
    assert.equal(pictured.find("t-title").textContent, "<b>Title</b>");
    assert.equal(pictured.find("t-body").textContent, "Body text");

    assert.ok(plain.find("t-pic").classList.contains("is-logo"));
    assert.equal(plain.find("t-pic").style.backgroundImage, undefined);
    assert.equal(plain.find("t-body"), null);

    const close = plain.find("t-x");
    assert.equal(close.tag, "button");
    assert.equal(close.attributes["aria-label"], "Close");
    const [svg] = close.children;
    assert.deepEqual(svg.attributes, {
        width: "10",
        height: "10",
        viewBox: "0 0 10 10",
        "aria-hidden": "true",
    });
    assert.equal(svg.children[0].attributes.d, "M1.5 1.5L8.5 8.5M8.5 1.5L1.5 8.5");
    assert.equal(svg.children[0].attributes["stroke-width"], "1.4");
    assert.equal(svg.children[0].attributes.stroke, "currentColor");
});

test("the chime plays two sine tones and closes its audio context after 800 ms", async () => {
    const page = await loaded({ answers: [[record("quiet"), record("loud", { sound: true })]] });
    assert.equal(page.audio.length, 1);
    const [audio] = page.audio;
    const t = audio.currentTime;
    const tones = audio.tones.map((tone) => ({
        type: tone.type,
        frequency: tone.frequency.value,
        start: tone.startAt,
        stop: tone.stopAt,
        steps: tone.gain.steps,
        routed: tone.connected === tone.gain && tone.gain.connected === audio.destination,
    }));
    const at = (start) => [
        ["set", 0.0001, start],
        ["ramp", 0.06, start + 0.02],
        ["ramp", 0.0001, start + 0.22],
    ];
    assert.deepEqual(tones, [
        { type: "sine", frequency: 880, start: t, stop: t + 0.25, steps: at(t), routed: true },
        {
            type: "sine",
            frequency: 1320,
            start: t + 0.09,
            stop: t + 0.09 + 0.25,
            steps: at(t + 0.09),
            routed: true,
        },
    ]);
    await page.advance(799);
    assert.equal(audio.closedAt, null);
    await page.advance(1);
    assert.equal(audio.closedAt, 800);
});

test("a failing audio engine leaves the card shown and silent", async () => {
    const page = new Page({ answers: [[record("loud", { sound: true })]] });
    page.audioFails = true;
    await page.advance(16);
    assert.deepEqual(page.titles(), ["loud"]);
    assert.deepEqual(page.sizes, [78]);
});
