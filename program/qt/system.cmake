# What the whole build needs of Qt, before the toolkit: Qt Widgets, kept to
# the API of Qt 6.4 and later, and Qt's usual project settings.
find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets)
add_compile_definitions(QT_DISABLE_DEPRECATED_BEFORE=0x060400)
qt_standard_project_setup()
