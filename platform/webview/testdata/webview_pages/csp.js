"use strict";

const status = (address) =>
    fetch(address).then(
        (response) => response,
        (error) => ({ status: String(error), headers: new Headers() }),
    );

(async () => {
    const missing = await status("app://localhost/missing.js");
    const script = await status("app://localhost/csp.js");
    await window.__BRIDGE__.core.invoke("report", {
        inline_ran: window.inlineRan === true,
        file_ran: true,
        missing_status: missing.status,
        script_status: script.status,
        script_type: script.headers.get("content-type"),
        policy: script.headers.get("content-security-policy"),
    });
})();
