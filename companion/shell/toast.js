"use strict";

(() => {
    const bridge = window.__BRIDGE__;
    if (!bridge || !bridge.core || !bridge.event) {
        return;
    }

    const MAX = 3;
    const SHOW_MS = 6000;
    const HOVER_KEEP_MS = 800;
    const LEAVE_MS = 200;
    // A hidden window gets no animation frames; this bounds the wait for one that never comes.
    const FRAME_WAIT_MS = 100;
    const SVG = "http://www.w3.org/2000/svg";

    const stack = document.getElementById("stack");
    const waiting = [];
    const cards = new Set();

    const call = (command, args = {}) => {
        try {
            return Promise.resolve(bridge.core.invoke(command, args)).catch(() => null);
        } catch {
            return Promise.resolve(null);
        }
    };

    // A quoted CSS string: quotes, backslashes and control characters as hex escapes.
    const cssString = (text) =>
        `"${text.replace(/["\\\u0000-\u001f\u007f]/g, (c) => `\\${c.charCodeAt(0).toString(16)} `)}"`;

    const chime = () => {
        try {
            const Context = window.AudioContext || window.webkitAudioContext;
            const audio = new Context();
            const now = audio.currentTime;
            for (const [frequency, delay] of [[880, 0], [1320, 0.09]]) {
                const t = now + delay;
                const tone = audio.createOscillator();
                const gain = audio.createGain();
                tone.type = "sine";
                tone.frequency.value = frequency;
                gain.gain.setValueAtTime(0.0001, t);
                gain.gain.exponentialRampToValueAtTime(0.06, t + 0.02);
                gain.gain.exponentialRampToValueAtTime(0.0001, t + 0.22);
                tone.connect(gain);
                gain.connect(audio.destination);
                tone.start(t);
                tone.stop(t + 0.25);
            }
            setTimeout(() => {
                try {
                    Promise.resolve(audio.close()).catch(() => {});
                } catch {}
            }, 800);
        } catch {}
    };

    let measuring = false;
    // Measures once the pending changes are laid out; a hidden page is measured on a timer.
    const fit = () => {
        if (measuring) {
            return;
        }
        measuring = true;
        let frame = 0;
        let timer = 0;
        const measure = () => {
            cancelAnimationFrame(frame);
            clearTimeout(timer);
            measuring = false;
            const height = stack.children.length
                ? Math.ceil(stack.getBoundingClientRect().height) + 4
                : 0;
            call("toast_size", { height });
        };
        if (document.hidden) {
            timer = setTimeout(measure, 0);
        } else {
            frame = requestAnimationFrame(measure);
            timer = setTimeout(measure, FRAME_WAIT_MS);
        }
    };

    const run = (card) => {
        card.started = performance.now();
        card.bar = card.barElement.animate(
            [{ transform: `scaleX(${card.left / SHOW_MS})` }, { transform: "scaleX(0)" }],
            { duration: card.left, easing: "linear", fill: "forwards" },
        );
        card.timer = setTimeout(() => leave(card), card.left);
    };

    const pause = (card) => {
        if (card.paused || card.leaving) {
            return;
        }
        card.paused = true;
        clearTimeout(card.timer);
        card.left = Math.max(HOVER_KEEP_MS, card.left - (performance.now() - card.started));
        card.bar.pause();
    };

    const unpause = (card) => {
        if (!card.paused) {
            return;
        }
        card.paused = false;
        card.bar.cancel();
        if (!card.leaving) {
            run(card);
        }
    };

    const leave = (card) => {
        if (card.leaving) {
            return;
        }
        card.leaving = true;
        clearTimeout(card.timer);
        card.element.classList.add("is-out");
        setTimeout(() => {
            card.element.remove();
            cards.delete(card);
            pump();
            fit();
        }, LEAVE_MS);
    };

    const crossIcon = () => {
        const svg = document.createElementNS(SVG, "svg");
        svg.setAttribute("width", "10");
        svg.setAttribute("height", "10");
        svg.setAttribute("viewBox", "0 0 10 10");
        svg.setAttribute("aria-hidden", "true");
        const path = document.createElementNS(SVG, "path");
        path.setAttribute("d", "M1.5 1.5L8.5 8.5M8.5 1.5L1.5 8.5");
        path.setAttribute("stroke", "currentColor");
        path.setAttribute("stroke-width", "1.4");
        path.setAttribute("fill", "none");
        svg.appendChild(path);
        return svg;
    };

    const block = (tag, className, text) => {
        const element = document.createElement(tag);
        element.className = className;
        if (text !== undefined) {
            element.textContent = text;
        }
        return element;
    };

    const buildCard = (record) => {
        const element = block("div", "t");
        element.setAttribute("role", "status");

        const picture = block("span", "t-pic");
        if (typeof record.image === "string") {
            picture.style.backgroundImage = `url(${cssString(record.image)})`;
        } else {
            picture.classList.add("is-logo");
        }

        const texts = block("div", "t-text");
        texts.appendChild(block("div", "t-title", String(record.title ?? "")));
        const body = String(record.body ?? "");
        if (body !== "") {
            texts.appendChild(block("div", "t-body", body));
        }

        const close = block("button", "t-x");
        close.type = "button";
        close.setAttribute("aria-label", "Close");
        close.appendChild(crossIcon());

        const bar = block("span", "t-bar");
        element.append(picture, texts, close, bar);

        const card = {
            element,
            barElement: bar,
            left: SHOW_MS,
            started: 0,
            timer: 0,
            bar: null,
            paused: false,
            leaving: false,
        };
        element.addEventListener("mouseenter", () => pause(card));
        element.addEventListener("mouseleave", () => unpause(card));
        close.addEventListener("click", (event) => {
            event.stopPropagation();
            leave(card);
        });
        element.addEventListener("click", () => {
            if (typeof record.href === "string") {
                call("toast_open", { href: record.href });
            }
            leave(card);
        });
        return card;
    };

    const show = (record) => {
        const card = buildCard(record);
        stack.appendChild(card.element);
        cards.add(card);
        if (record.sound === true) {
            chime();
        }
        run(card);
        fit();
    };

    const staying = () => [...cards].filter((card) => !card.leaving).length;

    const pump = () => {
        while (waiting.length && staying() < MAX) {
            show(waiting.shift());
        }
    };

    const take = async () => {
        const records = await call("toast_take");
        if (Array.isArray(records)) {
            waiting.push(...records.filter((record) => record && typeof record === "object"));
        }
        pump();
    };

    // Listening first: a notice queued between a first take and the listener would wait otherwise.
    const listening = (() => {
        try {
            return Promise.resolve(bridge.event.listen("tindleway://toast", () => take()));
        } catch (error) {
            return Promise.reject(error);
        }
    })();
    listening.then(take, take);
})();
