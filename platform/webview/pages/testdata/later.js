document.title = "second";
