// Seen first by the sources of a core-only target (cmake/Bax.cmake): every QtGui
// header, and so every QtWidgets one, starts with this one.
#error "QtGui in a core-only target: this code belongs in a widget library (platformui or above)"
