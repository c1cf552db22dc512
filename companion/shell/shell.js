"use strict";

(() => {
    const started = performance.now();
    const lost = /[?&]lost=1\b/.test(location.search);
    const MIN_SHOWN = lost ? 0 : 2000;
    const START_DELAY = lost ? 0 : 700;
    const STEP_DELAY = 2500;
    const PROBE_LIMIT = 8000;
    const RETRY_DELAY = 5000;
    const LANDING = 380;
    const SWAP = 200;

    const byId = (id) => document.getElementById(id);
    const loading = byId("loading");
    const offline = byId("offline");
    const label = byId("step");
    const pct = byId("pct");
    const fill = byId("fill");
    const track = fill.parentElement;
    const version = byId("version");

    let info = null;
    let shown = 0;
    let cap = 0;
    let frame = 0;
    let retryTimer = 0;
    let stepTimer = 0;

    // Without the page API nothing can answer: the page waits at its first step.
    const invoke = (command, args = {}) => {
        const core = window.__BRIDGE__ && window.__BRIDGE__.core;
        return core && typeof core.invoke === "function"
            ? core.invoke(command, args)
            : new Promise(() => {});
    };

    const draw = () => {
        const value = Math.min(100, shown);
        const whole = Math.round(value);
        fill.style.width = `${value}%`;
        pct.textContent = `${whole}%`;
        track.setAttribute("aria-valuenow", String(whole));
    };

    const tick = () => {
        const gap = cap - shown;
        if (gap > 0.05) {
            shown += Math.max(0.05, gap * (cap >= 100 ? 0.18 : 0.035));
        } else {
            shown = cap;
        }
        draw();
        frame = Math.abs(cap - shown) > 0.05 ? requestAnimationFrame(tick) : 0;
    };

    const progress = (target) => {
        cap = target;
        if (target < shown) {
            shown = target;
        }
        fill.classList.toggle("is-done", target >= 100);
        if (!frame) {
            frame = requestAnimationFrame(tick);
        }
    };

    const step = (text) => {
        if (label.textContent === text) {
            return;
        }
        label.classList.add("is-swap");
        setTimeout(() => {
            label.textContent = text;
            label.classList.remove("is-swap");
        }, SWAP);
    };

    // Any answer at all, whatever its status, means the site can be reached.
    const probe = async (site) => {
        const controller = new AbortController();
        const limit = setTimeout(() => controller.abort(), PROBE_LIMIT);
        try {
            await fetch(`${site}/api/health`, {
                mode: "no-cors",
                cache: "no-store",
                signal: controller.signal,
            });
            return true;
        } catch {
            return false;
        } finally {
            clearTimeout(limit);
        }
    };

    const startPath = (start) =>
        typeof start === "string" && start[0] === "/" && start[1] !== "/" ? start : "/";

    const land = (path) => {
        const left = Math.max(0, MIN_SHOWN - (performance.now() - started) - LANDING);
        step("Almost there");
        progress(92);
        setTimeout(() => {
            step("Opening Tindleway");
            progress(100);
            setTimeout(() => location.replace(info.site + path), LANDING);
        }, left);
    };

    const goOffline = () => {
        loading.hidden = true;
        offline.hidden = false;
        document.body.classList.add("is-offline");
        retryTimer = setTimeout(attempt, RETRY_DELAY);
    };

    const attempt = async () => {
        clearTimeout(retryTimer);
        clearTimeout(stepTimer);
        offline.hidden = true;
        loading.hidden = false;
        document.body.classList.remove("is-offline");

        progress(0);
        step(lost ? "Reconnecting" : "Starting up");
        progress(24);

        if (!info) {
            let answer;
            try {
                answer = await invoke("app_info");
            } catch {
                return;
            }
            // An answer without a site address to go to is no better than none.
            if (!answer || typeof answer.site !== "string") {
                return;
            }
            info = answer;
        }

        version.textContent = `v${info.version}`;
        step("Connecting");
        progress(78);
        stepTimer = setTimeout(() => {
            step("Almost there");
            progress(92);
        }, STEP_DELAY);

        const reachable = await probe(info.site);
        clearTimeout(stepTimer);
        if (reachable) {
            land(startPath(info.start));
        } else {
            goOffline();
        }
    };

    byId("min").addEventListener("click", () => invoke("win_minimize"));
    byId("close").addEventListener("click", () => invoke("win_close"));
    byId("retry").addEventListener("click", attempt);
    setTimeout(attempt, START_DELAY);
})();
