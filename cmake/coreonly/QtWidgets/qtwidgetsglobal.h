// Seen first by the sources of a core-only target (cmake/Bax.cmake): every
// QtWidgets header starts with this one.
#error "QtWidgets in a core-only target: this code belongs in a widget library (platformui or above)"
