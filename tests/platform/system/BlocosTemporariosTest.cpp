#include "platform/system/BlocosTemporarios.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

struct Recusa : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Blocks of every size around the write buffer, read back out of order and after more writes,
// give back what was written; a place past the end reaches the caller's own error.
TEST(BlocosTemporarios, BlocksReadBackByPlaceInAnyOrder)
{
    QString acaoRecusada;
    sys::BlocosTemporarios b([&](const QString& acao, const QString&) {
        acaoRecusada = acao;
        throw Recusa("recusado");
    });
    std::vector<QByteArray> blocos;
    std::vector<sys::BlocosTemporarios::Lugar> lugares;
    for (int i = 0; i < 40; ++i) {
        blocos.push_back(QByteArray(i * 4099 % 70000, char('a' + i % 26)));
        lugares.push_back(b.gravar(blocos.back()));
    }
    for (int i = 39; i >= 0; i -= 3)
        EXPECT_EQ(b.ler(lugares[std::size_t(i)]), blocos[std::size_t(i)]) << i;
    const auto depois = b.gravar(QByteArrayLiteral("depois"));   // written after a read
    EXPECT_EQ(b.ler(depois), QByteArrayLiteral("depois"));
    EXPECT_EQ(b.ler(lugares[7]), blocos[7]);

    EXPECT_THROW(b.ler({depois.inicio + 100, 10}), Recusa);
    EXPECT_EQ(acaoRecusada, QStringLiteral("ler"));
}

} // namespace
