"use strict";

// The first call of this document: its answer comes only after the view has moved on.
window.__BRIDGE__.core.invoke("slow").then((value) => window.__BRIDGE__.core.invoke("late", { value }));
