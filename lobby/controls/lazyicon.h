// Icons whose pixmaps are made the first time one is drawn, not when the icon
// is handed to a widget: most are built at start-up, before the first window
// shows, and several (the toolbar's overflow arrow) are seldom drawn at all.
#pragma once

#include <QIcon>
#include <functional>

namespace bax {

// An icon that asks `make` for the real one on first use and answers from it
// from then on, so it looks exactly like the icon `make` returns.
QIcon LazyIcon(std::function<QIcon()> make);

// Makes the application style hand out the toolbar's overflow arrows as lazy
// icons (loading them probes every image-format plugin on the system). Does
// nothing when done already; call before the first toolbar is made.
void UseLazyToolBarIcons();

}  // namespace bax
