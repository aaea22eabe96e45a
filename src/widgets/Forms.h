#pragma once

#include <QWidget>

// A form of the program: a top-level window (or one docked into another form)
// whose creation handler runs right after it is constructed, as the start-up
// order requires. Forms are hidden until something shows them.
class TForm : public QWidget {
public:
    explicit TForm(QWidget* parent = nullptr) : QWidget(parent) {}
    virtual void FormCreate() {}
};

// Constructs a form into its global and runs its creation handler at once.
template <class T> T* CreateForm(T*& global)
{
    global = new T();
    global->FormCreate();
    return global;
}
