#pragma once
// One QApplication for the whole test program (widgets need it); created on
// first use, destroyed when the tests end.

#include <QApplication>

namespace sy::test
{

QApplication& TestApp();

} // namespace sy::test
