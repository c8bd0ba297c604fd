#include "platform/system/RegistrosTemporarios.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// Records given back whole and in the order written, however long (empty, longer than the piece
// they are read back in) and however many times they are walked; none after the last.
TEST(SequenciaTemporaria, RecordsBackInOrderEachTimeItIsWalked)
{
    sys::SequenciaTemporaria s([](const QString& acao, const QString& motivo) {
        throw std::runtime_error((acao + motivo).toStdString());
    });
    std::vector<QByteArray> escritos;
    for (int i = 0; i < 3000; ++i) {
        QByteArray r = QByteArray::number(i);
        r += QByteArray(i == 1500 ? 300 * 1024 : i % 37, char('a' + i % 26));
        escritos.push_back(i == 7 ? QByteArray() : r);
        s.acrescentar(escritos.back());
    }
    EXPECT_EQ(s.quantos(), 3000);
    for (int vez = 0; vez < 2; ++vez) {
        std::vector<QByteArray> lidos;
        s.percorrer([&](QByteArrayView r) { lidos.push_back(r.toByteArray()); });
        EXPECT_EQ(lidos, escritos) << vez;
    }
    sys::SequenciaTemporaria::Cursor c(s);
    QByteArrayView r;
    for (int i = 0; i < 3000; ++i)
        ASSERT_TRUE(c.proximo(r));
    EXPECT_FALSE(c.proximo(r));
    EXPECT_FALSE(c.proximo(r));
}

} // namespace
