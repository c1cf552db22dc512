"use strict";

// The program opens the windows itself, as a user's click would; the page then says what it got.
window.addEventListener("open-requested", () => {
    setTimeout(() => window.__BRIDGE__.core.invoke("report", { opened: window.openedWindow === null }), 500);
});
