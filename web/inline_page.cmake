# Writes the page (cmake -P): TEMPLATE (index.html) with its style sheet STYLE and its script
# SCRIPT written into it in place of the links to them, and the text of FIRST_SCREEN (the
# program's first screen as web/first_screen.py writes it) in place of 'FIRST-SCREEN', so that
# the first picture waits for no further file (from the offline cache each file is a trip
# through the service worker).
file(READ "${TEMPLATE}" page)
file(READ "${STYLE}" style)
file(READ "${SCRIPT}" script)
file(READ "${FIRST_SCREEN}" first_screen)
string(FIND "${page}" "'FIRST-SCREEN'" at)
if(at LESS 0)
  message(FATAL_ERROR "${TEMPLATE} has no 'FIRST-SCREEN'")
endif()
string(REPLACE "'FIRST-SCREEN'" "'${first_screen}'" page "${page}")
set(style_link "<link rel=\"stylesheet\" href=\"page.css\">")
set(script_link "<script src=\"page.js\" defer></script>")
foreach(link style_link script_link)
  string(FIND "${page}" "${${link}}" at)
  if(at LESS 0)
    message(FATAL_ERROR "${TEMPLATE} has no ${${link}}")
  endif()
endforeach()
# The script runs where it stands, at the end of the body, as the deferred one ran after the
# document was parsed.
string(REPLACE "${style_link}" "<style>\n${style}</style>" page "${page}")
string(REPLACE "${script_link}\n" "" page "${page}")
string(REPLACE "</body>" "<script>\n${script}</script>\n</body>" page "${page}")
file(WRITE "${OUT}" "${page}")
