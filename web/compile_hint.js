//# allFunctionsCalledOnLoad
// The program's runtime runs nearly all of itself before the first picture: the line above asks
// the browser to compile all of it while the script arrives, off the page's thread, rather
// than each function at its first call.
