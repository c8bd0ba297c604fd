#include "MainWindowFixture.h"

#include "app/CommandTable.h"
#include "app/StateMenus.h"

#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

using namespace app_test;

namespace {

using MainWindowMenus = MainWindowFixture;

TEST_F(MainWindowMenus, MenuBarShowsTheTopLevelEntriesInOrder)
{
    EXPECT_EQ(janela->windowTitle(), QStringLiteral("Zevor Ozoze"));
    EXPECT_TRUE(janela->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(legendas(janela->menuBar()->actions(), true),
              p({"&Cadastros", "&Movimentação", "&Relatórios", "&Utilitários", "Usu&ário", "Sobre", "&Sair"}));
    ASSERT_NE(janela->acao(p({"&TCM"})), nullptr);
    EXPECT_FALSE(visivel(p({"&TCM"})));
    EXPECT_EQ(legendasDe(p({"&TCM", "TCM-C&E"})), p({"&Itens Remuneratórios"}));
}

TEST_F(MainWindowMenus, SubmenusHoldTheirEntriesInOrder)
{
    const QStringList cadastros = legendasDe(p({"&Cadastros"}));
    ASSERT_EQ(cadastros.size(), 25);
    EXPECT_EQ(cadastros.mid(0, 5),
              p({"Unidades &Gestoras", "&Órgãos", "&Unidades Orçamentárias", "Fontes de &Recursos", "Se&tores"}));
    EXPECT_EQ(cadastros.last(), QStringLiteral("&Funcionários"));

    EXPECT_EQ(legendasDe(p({"&Movimentação"})).mid(0, 3),
              p({"&Folha de Pagamento", "Manu&tenção da Folha", "&Movimentação de Funcionários"}));
    EXPECT_EQ(legendasDe(p({"&Relatórios"})), p({"&Funcionários", "Eventos", "Folha de Pa&gamento", "&Outros"}));
    EXPECT_EQ(legendasDe(p({"&Relatórios", "Folha de Pa&gamento", "&Resumos"})),
              p({"&Analítico", "Anual", "Resumo &Sintético"}));
    EXPECT_EQ(legendasDe(p({"&Relatórios", "&Funcionários", "Fi&cha de Frequência"})),
              p({"Modelo 1", "Modelo 2", "Modelo 3"}));
    EXPECT_EQ(legendasDe(p({"&Utilitários", "E&xportação de Dados", "&Banco do Brasil S.A.", "&Pagamento"})),
              p({"&Remessa", "Re&torno"}));
    EXPECT_EQ(legendasDe(p({"&Utilitários", "&Importação de Dados", "&Consignações"})),
              p({"Banco do Brasil", "Caixa Econômica Federal"}));

    const QStringList utilitarios = legendasDe(p({"&Utilitários"}));
    EXPECT_EQ(utilitarios.mid(0, 5),
              p({"&Entidade", "&Tabelas", "E&xportação de Dados", "&Importação de Dados", "&Configurações"}));
    EXPECT_EQ(utilitarios.last(), QStringLiteral("e&Social"));
    EXPECT_TRUE(legendasDe(p({"&Relatórios", "&Outros", "SIM - TCM-CE"}))
                    .contains(QStringLiteral("Liquidações p/UO (Detalhado)")));
    EXPECT_TRUE(legendasDe(p({"&Utilitários", "E&xportação de Dados"}))
                    .contains(QStringLiteral("Portal do Servidor / Transparência")));

    // The entries have no keyboard shortcuts beyond their accelerators.
    for (QAction* a : janela->findChildren<QAction*>()) {
        EXPECT_TRUE(a->shortcut().isEmpty()) << a->text().toStdString();
    }
    // Until the login shows it, the appropriations report stays out of sight.
    EXPECT_FALSE(visivel(p({"&Relatórios", "&Outros", "Apropriações por Funcionário"})));
}

TEST_F(MainWindowMenus, CommandTableCountsTheRightsAsked)
{
    int semDireito = 0, alteramFolha = 0;
    for (const app::Command& c : app::tabelaComandos()) {
        ASSERT_NE(janela->acao(c.caminho), nullptr) << c.rotulo().toStdString();
        if (c.direitos.isEmpty())
            ++semDireito;
        if (c.codigo == QLatin1String("T236730") && c.direitos.mid(0, 3) == p({"INSERIR", "EDITAR", "EXCLUIR"}))
            ++alteramFolha;
        if (!c.direitos.isEmpty()) {
            EXPECT_FALSE(c.codigo.isEmpty()) << c.rotulo().toStdString();
        }
    }
    // 23 live commands ask no right; the hidden TCM register and the managing units ask the read right,
    // the cadastral qualification the employee register's and the appropriations the closing listing's.
    EXPECT_EQ(semDireito, 23);
    EXPECT_EQ(app::comandoEm(p({"&Relatórios", "&Outros", "Apropriações por Funcionário"}))->codigo, "R000042S");
    EXPECT_EQ(app::comandoEm(p({"&Utilitários", "e&Social", "&Qualificação cadastral"}))->codigo, "P7820030");
    EXPECT_EQ(alteramFolha, 16);
    EXPECT_EQ(app::comandoEm(p({"&Movimentação", "Calcular diferenças de eventos"}))->direitos,
              p({"INSERIR", "EDITAR", "EXCLUIR", "LER"}));
}

TEST_F(MainWindowMenus, ButtonBarStatusBarAndTimer)
{
    EXPECT_EQ(legendas(janela->barraBotoes()->actions(), true),
              p({"Funcionários", "Folha de Pagamento", "Configurações", "Operadores", "Logoff"}));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(janela->painelStatus(i)->width(), app::TfFolha::kLargurasPaineis[i]);
    EXPECT_EQ(janela->painelStatus(1)->text(), QStringLiteral("Dodid"));
    EXPECT_TRUE(janela->painelStatus(0)->text().isEmpty());
    EXPECT_EQ(janela->Timer1()->interval(), 1000);
    EXPECT_TRUE(janela->Timer1()->isActive());
    EXPECT_EQ(sessao.nomeform, QStringLiteral("FormPrincipal"));

    // "Operadores" runs the same command as "Usu&ário": same code asked.
    janela->barraBotoes()->actions().at(3)->trigger();
    EXPECT_EQ(direitos.perguntas, p({"T2368101:LER"}));
    EXPECT_EQ(sessao.codigoform, QStringLiteral("T2368101"));
}

// ---------------------------------------------------------------- state-bound entries

const QStringList kEmprestimos = p({"&Movimentação", "Empréstimos ao servidor"});
const QStringList kGerarSim = p({"&Utilitários", "E&xportação de Dados", "Gerar SIM"});
const QStringList kSimInconsist = p({"&Relatórios", "&Outros", "SIM - TCM-CE", "Inconsistências"});
const QStringList kBanpara = p({"&Utilitários", "E&xportação de Dados", "Banco do Estado do Pará S.A."});
const QStringList kEcontasExp = p({"&Utilitários", "E&xportação de Dados", "EContas"});
const QStringList kEcontasRel = p({"&Relatórios", "&Outros", "E-Contas"});
const QStringList kDiarias = p({"&Relatórios", "Folha de Pa&gamento", "Diárias"});
const QStringList kRecolhimento =
    p({"&Relatórios", "Folha de Pa&gamento", "Recolhimento das Contribuições Previdenciárias"});
const QStringList kSagresPb = p({"&Utilitários", "E&xportação de Dados", "Sagres-PB"});
const QStringList kSagresPiPe = p({"&Utilitários", "E&xportação de Dados", "Sagres-PI/PE"});
const QStringList kAnexo27 = p({"&Utilitários", "E&xportação de Dados", "Gerar Anexo 27"});
const QStringList kSiai = p({"&Utilitários", "E&xportação de Dados", "SIAI RN"});
const QStringList kDarf = p({"&Relatórios", "&Outros", "Darf"});
const QStringList kDemonstrativos = p({"&Relatórios", "&Outros", "Demonstrativos"});
const QStringList kN14 = p({"&Relatórios", "Folha de Pa&gamento", "Demonstrativos N14, N15 e N25"});
const QStringList kCesma = p({"&Utilitários", "E&xportação de Dados", "CESMA"});

const QList<QStringList> kTodosDeEstado = {kEmprestimos, kGerarSim, kSimInconsist, kBanpara, kEcontasExp,
                                           kEcontasRel,  kDiarias,  kRecolhimento, kSagresPb, kSagresPiPe,
                                           kAnexo27,     kSiai,     kDarf,         kDemonstrativos, kN14, kCesma};

TEST_F(MainWindowMenus, StateBoundEntriesFollowTheState)
{
    struct Caso {
        const char* uf;
        QList<QStringList> visiveis;
    };
    const Caso casos[] = {
        {"CE", {kEmprestimos, kGerarSim, kSimInconsist, kDarf}},
        {"PA", {kBanpara, kEcontasExp, kEcontasRel, kDiarias, kRecolhimento}},
        {"PB", {kSagresPb}},
        {"PE", {kSagresPiPe}},
        {"PI", {kSagresPiPe}},
        {"RN", {kAnexo27, kSiai, kDarf}},
        {"MA", {kDemonstrativos, kN14, kCesma, kDarf}},
        {"SP", {}},
        {"", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.uf);
        janela->aplicarMenusEstado(QString::fromLatin1(c.uf));
        for (const QStringList& entrada : kTodosDeEstado)
            EXPECT_EQ(visivel(entrada), c.visiveis.contains(entrada)) << entrada.join(" / ").toStdString();
        EXPECT_FALSE(visivel(p({"&TCM"})));
        EXPECT_EQ(janela->acao(p({"&Relatórios", "&Outros", "SIM - TCM-CE"}))->text(),
                  QString::fromUtf8(QByteArray(c.uf) == "CE" ? "SIM - TCM-CE" : "Liquidações"));
        // Entries that are not state-bound never move.
        EXPECT_TRUE(visivel(p({"&Utilitários", "E&xportação de Dados", "&SEFIP"})));
        EXPECT_TRUE(visivel(p({"&Relatórios", "&Outros", "SIM - TCM-CE"})));
    }
}

TEST_F(MainWindowMenus, StateCodeIsReadTrimmedAndCaseInsensitive)
{
    janela->aplicarMenusEstado(QStringLiteral(" ma "));
    EXPECT_TRUE(visivel(kCesma));
    EXPECT_FALSE(app::visivelNoEstado({kCesma, {QStringLiteral("MA")}}, QStringLiteral("M")));
}

} // namespace
