/* Brindlecue's skin: a Qt style sheet, applied to the main window at start-up.
   Delete this file (x/o.cjs beside the program) for the plain look.
   The window, its frames, labels and option buttons keep the desktop's button-face
   colour; the skin draws the controls on top of it in steel blue. */

QPushButton {
    color: #ffffff;
    background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #5284ba, stop: 1 #355f8f);
    border: 1px solid #284a72;
    border-radius: 6px;
    padding: 2px 10px;
}
QPushButton:hover {
    background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #6395cb, stop: 1 #3f6d9f);
}
QPushButton:pressed {
    background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #2d5380, stop: 1 #3a6596);
    padding-top: 4px;
}
/* Where the keyboard is: a clear ring on every control that takes it. */
QPushButton:focus {
    border: 2px solid #f2c14e;
}
QPushButton:disabled {
    color: #dfe6ee;
    background-color: #93a8bf;
    border-color: #7d92a8;
}

QGroupBox {
    border: 1px solid rgba(53, 95, 143, 120);
    border-radius: 7px;
    margin-top: 8px;
}
QGroupBox::title {
    subcontrol-origin: margin;
    subcontrol-position: top left;
    left: 10px;
    padding: 0 4px;
    color: palette(window-text);
}

QTreeView {
    background-color: palette(base);
    border: 1px solid rgba(53, 95, 143, 140);
    border-radius: 5px;
    selection-background-color: #355f8f;
    selection-color: #ffffff;
}
QTreeView:focus {
    border: 2px solid #f2c14e;
}
QTreeView::item {
    padding: 1px 2px;
}
QHeaderView::section {
    color: #1f3a5a;
    background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #f1f5f9, stop: 1 #d7e2ee);
    border: none;
    border-right: 1px solid #b6c6d8;
    border-bottom: 1px solid #b6c6d8;
    padding: 2px 6px;
    font-weight: bold;
}

QLineEdit {
    background-color: palette(base);
    border: 1px solid rgba(53, 95, 143, 140);
    border-radius: 5px;
    padding: 1px 6px;
    selection-background-color: #355f8f;
    selection-color: #ffffff;
}
QLineEdit:focus {
    border: 2px solid #f2c14e;
}

QSlider::groove:horizontal {
    height: 6px;
    border-radius: 3px;
    background-color: #c5d3e2;
}
QSlider::sub-page:horizontal {
    border-radius: 3px;
    background-color: qlineargradient(x1: 0, y1: 0, x2: 1, y2: 0, stop: 0 #7ea7d3, stop: 1 #355f8f);
}
QSlider::handle:horizontal {
    width: 14px;
    margin: -5px 0;
    border-radius: 8px;
    border: 1px solid #284a72;
    background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #ffffff, stop: 1 #dce6f1);
}
QSlider::handle:horizontal:hover {
    border: 1px solid #f2c14e;
}
QSlider:focus {
    border: 2px solid #f2c14e;
    border-radius: 4px;
}
QRadioButton:focus {
    border: 2px solid #f2c14e;
    border-radius: 4px;
}

QToolTip {
    color: #ffffff;
    background-color: #1f3a5a;
    border: 1px solid #355f8f;
    padding: 4px;
}
