"use strict";

// Also this document's first call, with the same number the earlier document's call had.
const bridge = window.__BRIDGE__;
let held = "unanswered";
bridge.core.invoke("hold").then((value) => (held = value));
setTimeout(() => bridge.core.invoke("report", { held }), 1500);
