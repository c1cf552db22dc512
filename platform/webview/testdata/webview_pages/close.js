"use strict";

window.__BRIDGE__.window.close();
