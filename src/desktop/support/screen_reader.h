#pragma once

// What a screen reader hears. Qt offers every child widget to the accessibility tree;
// widgets that only repeat what a neighbour already says (the numbers of a table row
// whose sentence holds them) or only decorate (":", arrows, logos) are taken out of their
// parent's list of accessible children here, so each thing is read once.

#include <initializer_list>

class QWidget;

namespace vrk {

// Call before the parents' accessible objects exist, that is while building the window.
void HideFromScreenReaders(std::initializer_list<QWidget*> widgets);

// For a widget that is a decoration only at times; the parent must be set up for it by a
// HideFromScreenReaders call for one of its children while building the window.
void SetHiddenFromScreenReaders(QWidget* widget, bool hidden);

bool IsHiddenFromScreenReaders(const QWidget* widget);

// For a parent whose hidden children are made later, when the parent's accessible object
// may already exist: call while building the window.
void PrepareForHiddenChildren(QWidget* parent);

} // namespace vrk
