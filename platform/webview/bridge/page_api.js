// The page API: one frozen global object in every top-level page.
(() => {
    if (window.__BRIDGE__) {
        return;
    }
    const CustomEventType = CustomEvent;
    const dispatch = EventTarget.prototype.dispatchEvent.bind(window);
    const listen = EventTarget.prototype.addEventListener.bind(window);
    const stringify = JSON.stringify;
    const parse = JSON.parse;
    const pending = new Map();
    const handlers = new Map();
    let nextId = 1;

    const read = (event) => {
        try {
            return typeof event.detail === "string" ? parse(event.detail) : null;
        } catch {
            return null;
        }
    };

    listen("__bridge_answer__", (event) => {
        const answer = read(event);
        const call = answer && pending.get(answer.id);
        if (!call) {
            return;
        }
        pending.delete(answer.id);
        if (answer.ok) {
            call.resolve(answer.value);
        } else {
            call.reject(answer.error);
        }
    });

    listen("__bridge_event__", (event) => {
        const message = read(event);
        if (!message || !Array.isArray(message.ids)) {
            return;
        }
        for (const id of message.ids) {
            const handler = handlers.get(id);
            if (handler) {
                handler({ event: message.event, payload: message.payload, id });
            }
        }
    });

    const invoke = (command, args = {}) =>
        new Promise((resolve, reject) => {
            const id = nextId++;
            let call;
            try {
                call = stringify({ id, cmd: command, args });
            } catch (error) {
                reject(String(error));
                return;
            }
            pending.set(id, { resolve, reject });
            // The relay cancels a call too long to send.
            const event = new CustomEventType("__bridge_call__", {
                detail: call,
                cancelable: true,
            });
            if (!dispatch(event)) {
                pending.delete(id);
                reject("malformed bridge message: too large");
            }
        });

    const unlisten = (event, id) => {
        handlers.delete(id);
        return invoke("plugin:event|unlisten", { event, eventId: id });
    };

    const listenTo = async (event, handler) => {
        const id = nextId++;
        handlers.set(id, handler);
        try {
            await invoke("plugin:event|listen", { event, handler: id });
        } catch (error) {
            handlers.delete(id);
            throw error;
        }
        return () => unlisten(event, id);
    };

    const windowCommand = (name) => () => invoke("plugin:window|" + name);

    const api = Object.freeze({
        core: Object.freeze({ invoke }),
        event: Object.freeze({ listen: listenTo, unlisten }),
        window: Object.freeze({
            minimize: windowCommand("minimize"),
            close: windowCommand("close"),
            startDragging: windowCommand("start_dragging"),
            toggleMaximize: windowCommand("internal_toggle_maximize"),
            isMaximized: windowCommand("is_maximized"),
            isFocused: windowCommand("is_focused"),
            isVisible: windowCommand("is_visible"),
        }),
    });
    Object.defineProperty(window, "__BRIDGE__", { value: api, writable: false, configurable: false });

    // A primary-button press directly on a drag region moves the window; a double click there
    // toggles maximisation, where the page may.
    document.addEventListener("mousedown", (event) => {
        const target = event.target;
        if (event.button !== 0 || !(target instanceof Element) || !target.hasAttribute("data-drag-region")) {
            return;
        }
        const command = event.detail === 2 ? "internal_toggle_maximize" : "start_dragging";
        invoke("plugin:window|" + command).catch(() => {});
    });
})();
