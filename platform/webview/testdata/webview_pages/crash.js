"use strict";

// Each load counts itself; the second one is the window's page loaded again.
const bridge = window.__BRIDGE__;
bridge.core.invoke("loaded").then((loads) => {
  if (loads >= 2) bridge.core.invoke("report", { loads, page: location.href });
});
