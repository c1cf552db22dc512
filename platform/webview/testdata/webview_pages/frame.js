"use strict";

parent.postMessage({ frame_bridge: typeof window.__BRIDGE__, frame_handlers: typeof window.webkit }, "*");
