// The calculator from the keyboard: exact decimal arithmetic, chained
// operations, correction and clearing, and division by zero.

#include "ui/TFrmCalculadora.h"

#include <QTest>

#include <gtest/gtest.h>

TEST(TFrmCalculadora, KeysComputeExactlyAndClear)
{
    struct Caso { const char* teclas; const char* visor; };
    const Caso casos[] = {
        {"12,5*2\r", "25"},
        {"0,1+0,2\r", "0,3"},
        {"10/3\r", "3,3333"},
        {"7-9*2\r", "-4"},           // chained left to right, as a pocket calculator
        {"123\b\b4+1\r", "15"},      // backspace corrects the number being typed
        {"5/0\r", "Erro"},
        {"5/0\rC8\r", "8"},          // C clears an error
    };
    for (const Caso& k : casos) {
        ui::TFrmCalculadora calc;
        calc.show();
        for (const char* c = k.teclas; *c; ++c) {
            if (*c == '\r')
                QTest::keyClick(&calc, Qt::Key_Return);
            else if (*c == '\b')
                QTest::keyClick(&calc, Qt::Key_Backspace);
            else
                QTest::keyClicks(&calc, QString(QLatin1Char(*c)));
        }
        EXPECT_EQ(calc.visor(), QString::fromUtf8(k.visor)) << k.teclas;
    }
    ui::TFrmCalculadora calc;
    calc.show();
    QTest::keyClick(&calc, Qt::Key_Escape);
    EXPECT_FALSE(calc.isVisible());
}
