#include "AppTestDoubles.h"

#include "app/PermissionGate.h"

#include <gtest/gtest.h>

namespace permission_gate_test {

using app::RightFlag;
using namespace app_test;

namespace {

struct PermissionGateTest : ::testing::Test {
    app::Session sessao;
    InMemoryRightsStore direitos;
    RecordingSink sink;
    app::PermissionGate gate{sessao, &direitos, sink};

    void SetUp() override { sessao.NOME_U = QStringLiteral("MARIA"); }
};

struct GateCase {
    const char* direito;
    RightFlag flag;
    bool esperado;
    const char* mensagem; // nullptr: none
};

TEST_F(PermissionGateTest, AnswersEachRightWithItsOwnRefusal)
{
    const GateCase casos[] = {
        {"LER", RightFlag::Granted, true, nullptr},
        {"LER", RightFlag::Refused, false, "Não tem permissão de leitura para este formulário"},
        {"INSERIR", RightFlag::Refused, false, "Não tem permissão de inserção para este formulário"},
        {"EDITAR", RightFlag::Refused, false, "Não tem permissão de edição para este formulário"},
        {"EXCLUIR", RightFlag::Refused, false, "Não tem permissão de exclusão para este formulário"},
        {"EXCLUIR", RightFlag::Granted, true, nullptr},
        {"EDITAR", RightFlag::Unreadable, false, nullptr},
    };
    for (const GateCase& c : casos) {
        SCOPED_TRACE(std::string(c.direito) + " " + std::to_string(int(c.flag)));
        direitos.definir(QStringLiteral("MARIA"), QStringLiteral("T236730"), QString::fromLatin1(c.direito), c.flag);
        sink.limpar();
        EXPECT_EQ(gate.checarpermissoes(QStringLiteral("T236730"), QString::fromLatin1(c.direito)), c.esperado);
        const QStringList esperadas = c.mensagem ? QStringList{QString::fromUtf8(c.mensagem)} : QStringList{};
        EXPECT_EQ(sink.todas(), esperadas);
    }
}

TEST_F(PermissionGateTest, MissingRowIsRefusedWithItsMessageAndOtherOperatorsRowsGrantNothing)
{
    direitos.concederTudo(QStringLiteral("JOAO"), QStringLiteral("R000001S"));
    EXPECT_FALSE(gate.checarpermissoes(QStringLiteral("R000001S"), QStringLiteral("LER")));
    EXPECT_EQ(sink.mensagens, QStringList{QStringLiteral("Não tem permissão definida para este formulário")});

    // A right that is none of the four is refused silently once a row exists.
    direitos.concederTudo(QStringLiteral("MARIA"), QStringLiteral("R000001S"));
    sink.limpar();
    EXPECT_FALSE(gate.checarpermissoes(QStringLiteral("R000001S"), QStringLiteral("IMPRIMIR")));
    EXPECT_TRUE(sink.todas().isEmpty());
}

TEST_F(PermissionGateTest, ReservedOperatorHoldsEveryRightWithoutReadingTheStore)
{
    sessao.NOME_U = QStringLiteral("root");
    direitos.falharCom("a tabela não existe"); // must never be asked
    for (const char* d : {"LER", "INSERIR", "EDITAR", "EXCLUIR"}) {
        EXPECT_TRUE(gate.checarpermissoes(QStringLiteral("T236730"), QString::fromLatin1(d)));
        EXPECT_TRUE(gate.ChecarPermissoesScript(QStringLiteral("T2369013"), QString::fromLatin1(d)));
    }
    EXPECT_TRUE(sink.todas().isEmpty());
}

TEST_F(PermissionGateTest, ScriptTwinIsSilentExceptForARefusedAlterRight)
{
    EXPECT_FALSE(gate.ChecarPermissoesScript(QStringLiteral("T2369013"), QStringLiteral("LER")));
    direitos.definir(QStringLiteral("MARIA"), QStringLiteral("T2369013"), QStringLiteral("LER"), RightFlag::Refused);
    EXPECT_FALSE(gate.ChecarPermissoesScript(QStringLiteral("T2369013"), QStringLiteral("LER")));
    EXPECT_FALSE(gate.ChecarPermissoesScript(QStringLiteral("T2369013"), QStringLiteral("INSERIR"))); // unreadable
    EXPECT_TRUE(sink.todas().isEmpty());

    direitos.definir(QStringLiteral("MARIA"), QStringLiteral("T2369013"), QStringLiteral("EDITAR"), RightFlag::Refused);
    EXPECT_FALSE(gate.ChecarPermissoesScript(QStringLiteral("T2369013"), QStringLiteral("EDITAR")));
    EXPECT_EQ(sink.mensagens, QStringList{QStringLiteral("Não tem permissão de edição para este formulário")});

    direitos.definir(QStringLiteral("MARIA"), QStringLiteral("T2369013"), QStringLiteral("LER"), RightFlag::Granted);
    EXPECT_TRUE(gate.ChecarPermissoesScript(QStringLiteral("T2369013"), QStringLiteral("LER")));
}

TEST_F(PermissionGateTest, StoreFailureIsRaisedNotTurnedIntoAnAnswer)
{
    direitos.falharCom("conexão perdida");
    EXPECT_THROW(gate.checarpermissoes(QStringLiteral("T236730"), QStringLiteral("LER")), std::runtime_error);
    EXPECT_TRUE(sink.todas().isEmpty());
}

} // namespace

} // namespace permission_gate_test
