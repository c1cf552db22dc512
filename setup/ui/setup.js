"use strict";

(() => {
    const STEPS = [
        { from: 0, label: "Getting things ready" },
        { from: 18, label: "Installing Tindleway" },
        { from: 62, label: "Adding shortcuts" },
        { from: 84, label: "Almost done" },
    ];
    const CREEP_MS = 60;
    const CREEP_CAP = 94;
    const FINISH_MS = 16;
    const FINISH_STEP = 4;
    const FINISH_HOLD = 250;
    const SWAP_MS = 180;
    const MIN_WORKING = 2200;
    const LAUNCH_DELAY = 1400;
    const PANELS = ["welcome", "working", "done", "failed"];

    const byId = (id) => document.getElementById(id);
    const bridge = window.__BRIDGE__;
    const invoke = (command, args = {}) => bridge.core.invoke(command, args);
    const ignore = () => {};

    const close = byId("close");
    const label = byId("step");
    const pctText = byId("pct");
    const fill = byId("fill");

    let pct = 0;
    let timer = 0;

    // Pieces that are missing or not numbers count as 0; only the first three are compared.
    const older = (a, b) => {
        const left = String(a).split(".");
        const right = String(b).split(".");
        for (let i = 0; i < 3; i++) {
            const x = Number(left[i]) || 0;
            const y = Number(right[i]) || 0;
            if (x !== y) {
                return x < y;
            }
        }
        return false;
    };

    // While installing, Close is out of reach for the pointer and the keyboard alike.
    const show = (name) => {
        for (const panel of PANELS) {
            byId(panel).hidden = panel !== name;
        }
        const busy = name === "working" || name === "done";
        document.body.classList.toggle("is-busy", busy);
        close.disabled = busy;
    };

    const stepFor = (value) => {
        let current = STEPS[0].label;
        for (const step of STEPS) {
            if (step.from <= value) {
                current = step.label;
            }
        }
        return current;
    };

    const paint = () => {
        fill.style.width = `${pct}%`;
        pctText.textContent = `${Math.round(pct)}%`;
        const next = stepFor(pct);
        if (label.textContent !== next) {
            label.classList.add("is-swap");
            setTimeout(() => {
                label.textContent = next;
                label.classList.remove("is-swap");
            }, SWAP_MS);
        }
    };

    const stopTimer = () => {
        clearInterval(timer);
        timer = 0;
    };

    const startBar = () => {
        stopTimer();
        pct = 0;
        paint();
        timer = setInterval(() => {
            pct = Math.min(CREEP_CAP, pct + Math.max(0.15, (CREEP_CAP - pct) * 0.035));
            paint();
        }, CREEP_MS);
    };

    const finishBar = () =>
        new Promise((resolve) => {
            stopTimer();
            timer = setInterval(() => {
                pct = Math.min(100, pct + FINISH_STEP);
                paint();
                if (pct >= 100) {
                    stopTimer();
                    setTimeout(resolve, FINISH_HOLD);
                }
            }, FINISH_MS);
        });

    const wait = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

    const install = async () => {
        show("working");
        startBar();
        const started = performance.now();
        try {
            await invoke("install");
        } catch (error) {
            stopTimer();
            console.error(error);
            show("failed");
            return;
        }
        const rest = MIN_WORKING - (performance.now() - started);
        if (rest > 0) {
            await wait(rest);
        }
        await finishBar();
        show("done");
        setTimeout(() => invoke("launch").catch(ignore), LAUNCH_DELAY);
    };

    byId("min").addEventListener("click", () => bridge.window.minimize());
    close.addEventListener("click", () => bridge.window.close());

    for (const link of document.querySelectorAll("[data-page]")) {
        link.addEventListener("click", (event) => {
            event.preventDefault();
            invoke("open_page", { page: link.dataset.page }).catch(ignore);
        });
    }
    byId("help").addEventListener("click", () => invoke("open_page", { page: "help" }).catch(ignore));
    byId("open").addEventListener("click", () => invoke("launch").catch(ignore));

    // No menu, no reload, no developer tools, no browser shortcuts.
    document.addEventListener("contextmenu", (event) => event.preventDefault());
    document.addEventListener("keydown", (event) => {
        if (event.ctrlKey || event.key === "F5" || event.key === "F12") {
            event.preventDefault();
        }
    });

    invoke("setup_info").then((info) => {
        byId("version").textContent = `v${info.version}`;
        if (info.installed !== null && info.installed !== undefined) {
            const update = typeof info.installed === "string" && info.installed !== "" &&
                           older(info.installed, info.version);
            byId("install").textContent = update ? `Update to v${info.version}` : "Reinstall";
            byId("open").hidden = false;
        }
    });

    byId("install").addEventListener("click", install);
    byId("retry").addEventListener("click", install);
})();
