// Runs in the bridge's own script world of the top frame only. Page script cannot reach this
// world's objects, so the address and the document token it adds to each call are its own.
(() => {
    const handler = window.webkit.messageHandlers.__bridge__;
    const post = handler.postMessage.bind(handler);
    const stringify = JSON.stringify;
    const bytes = new Uint8Array(16);
    crypto.getRandomValues(bytes);
    const documentToken = Array.from(bytes, (b) => b.toString(16).padStart(2, "0")).join("");

    const deliver = (name, detail) => window.dispatchEvent(new CustomEvent(name, { detail }));

    // The program refuses longer messages unread (max_bridge_message_bytes), so it cannot say
    // which call they carried: such a call is refused here, by cancelling its event.
    const maxMessageBytes = 8 * 1024 * 1024;
    const encoder = new TextEncoder();
    const tooLarge = (text) =>
        text.length * 3 > maxMessageBytes && encoder.encode(text).length > maxMessageBytes;

    window.addEventListener("__bridge_call__", (event) => {
        const call = typeof event.detail === "string" ? event.detail : null;
        const message = stringify({ document: documentToken, url: location.href, call });
        if (tooLarge(message)) {
            event.preventDefault();
            return;
        }
        post(message).then(
            (answer) => deliver("__bridge_answer__", answer),
            () => {},
        );
    });

    // The program delivers events through here; one meant for an earlier document is dropped.
    globalThis.__bridge_deliver_event__ = (token, message) => {
        if (token === documentToken) {
            deliver("__bridge_event__", message);
        }
    };
})();
