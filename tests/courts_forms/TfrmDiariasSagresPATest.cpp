// The per-diem register of e-Contas offscreen on a throwaway database: its controls as laid out
// (captions, hints, tab order, upper case), the person's name on opening, after a search and after
// F2 but not while typing, a row without registration refused, the search loading every per diem
// of the chosen registration (one with a letter included).

#include "../registers_forms/RegisterFormsSupport.h"
#include "../employees/DependentesDb.h"

#include "courts/forms/TfrmDiariasSagresPA.h"
#include "data/TDmPesquisa.h"
#include "platform/dataset/Dataset.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace diarias_sagrespa_test {

using courts::forms::TfrmDiariasSagresPA;

class DiariasSagresPA : public regtest::RegisterFormTest
{
protected:
    void SetUp() override
    {
        RegisterFormTest::SetUp();
        deptest::estrutura(dm.VADIravid);
        dm.VADIravid.execute("insert into VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, "
                             "LICITACAO, VINCULO_DIRF, REG_PREV) values (1, 'EFETIVO', 'X', 'S', '10', 'S', 1, 'N', 1, '2')");
        deptest::pessoa(dm.VADIravid, 1, QStringLiteral("MARIA SOUZA"));
        deptest::pessoa(dm.VADIravid, 2, QStringLiteral("JOAO LIMA"), QStringLiteral("11144477735"));
        deptest::vinculo(dm.VADIravid, 1, QStringLiteral("0000001"), 1);
        deptest::vinculo(dm.VADIravid, 2, QStringLiteral("A000002"), 2);
        diaria(1, "0000001", "BELEM");
        diaria(2, "A000002", "MARABA");
        diaria(3, "0000001", "SANTAREM");
        dm.VADIravid.execute("alter sequence GEN_DIARIAS_SAGRESPA_ID restart with 100");
        dm.commitRetaining();
    }
    void diaria(int codigo, const char* matricula, const char* destino)
    {
        dm.VADIravid.execute("insert into DIARIAS_SAGRESPA (CODIGO, MATRICULA, DTA_PAGAMENTODIARIA, VALOR, NUM_ATO, "
                             "DTA_ATO, MOTIVO, DESTINO, DTAINIPERIODO, DTAFIMPERIODO) values (:C, :M, '2016-05-10', "
                             "150.50, 'ATO 1', '2016-05-01', 'CURSO', :D, '2016-05-03', '2016-05-05')",
                             {{"C", codigo}, {"M", QString::fromLatin1(matricula)}, {"D", QString::fromLatin1(destino)}});
    }
    TfrmDiariasSagresPA* abrir() { return keep(new TfrmDiariasSagresPA(env(QStringLiteral("PA"), QStringLiteral("X1")))); }
    static QStringList destinos(ds::Dataset* d)
    {
        QStringList r;
        d->first();
        while (!d->eof()) {
            r << d->fieldByName(QStringLiteral("DESTINO")).asString();
            d->next();
        }
        return r;
    }
};

TEST_F(DiariasSagresPA, FormaComoDesenhada)
{
    TfrmDiariasSagresPA* f = abrir();
    f->resize(1366, 768);
    QApplication::processEvents();
    const QString shots = qEnvironmentVariable("ZZ_SHOTS_DIR", QStringLiteral("/tmp/zz-shots"));
    QDir().mkpath(shots);
    f->grab().save(shots + QStringLiteral("/TfrmDiariasSagresPA.png"));

    EXPECT_EQ(f->windowTitle(), "Cadastro de Diárias Sagres Para");
    auto* grupo = f->findChild<QGroupBox*>();
    ASSERT_NE(grupo, nullptr);
    EXPECT_EQ(grupo->title(), "Dados do Básicos");
    const struct
    {
        const char* campo;
        const char* dica;
    } ordem[] = {{"MATRICULA", "Tecle F2 e escolha o funcionário desejado"},
                 {"DTA_PAGAMENTODIARIA", "Informe a data do Pagamento da Diária"},
                 {"VALOR", "Informe o Valor da Diária"},
                 {"NUM_ATO", "Informe o Número do Ato"},
                 {"DTA_ATO", "Informe a data do ato "},
                 {"DESTINO", "Informe o destino da Viagem  "},
                 {"DTAINIPERIODO", "Início da Diária"},
                 {"DTAFIMPERIODO", "Fim da Diária"},
                 {"MOTIVO", "Motivo da liberação das diárias."}};
    QWidget* anterior = nullptr;
    for (const auto& c : ordem) {
        QWidget* w = f->control(QString::fromLatin1(c.campo));
        ASSERT_NE(w, nullptr) << c.campo;
        EXPECT_EQ(w->toolTip(), QString::fromUtf8(c.dica)) << c.campo;
        if (anterior) {
            // The next control the tab key reaches from the previous one (or one of its parts).
            QWidget* proximo = anterior->nextInFocusChain();
            while (proximo && proximo != w && !w->isAncestorOf(proximo) && proximo->focusPolicy() == Qt::NoFocus)
                proximo = proximo->nextInFocusChain();
            EXPECT_TRUE(proximo == w || w->isAncestorOf(proximo)) << c.campo;
        }
        anterior = w;
    }
    // The name of the first row shows when the form opens.
    EXPECT_EQ(f->LNome->text(), "MARIA SOUZA");

    // Upper-case edits; typing a registration does not refresh the name.
    f->BTNeditar->click();
    ASSERT_TRUE(f->dataset(0)->isEditing());
    auto* destino = qobject_cast<QLineEdit*>(f->control("DESTINO"));
    destino->clear();
    QTest::keyClicks(destino, "belem");
    EXPECT_EQ(destino->text(), "BELEM");
    auto* mat = qobject_cast<QLineEdit*>(f->control("MATRICULA"));
    mat->clear();
    QTest::keyClicks(mat, "A000002");
    EXPECT_EQ(f->LNome->text(), "MARIA SOUZA");
    // F2 chooses the bond and shows its name.
    searchAnswer = db::Value(QStringLiteral("A000002"));
    QTest::keyClick(mat, Qt::Key_F2);
    EXPECT_EQ(searches.last(), "cdsFindVincFunc:MATRICULA");
    EXPECT_EQ(f->dataset(0)->fieldByName("MATRICULA").asString(), "A000002");
    EXPECT_EQ(f->LNome->text(), "JOAO LIMA");
}

TEST_F(DiariasSagresPA, SemMatriculaRecusada)
{
    TfrmDiariasSagresPA* f = abrir();
    f->BTNnovo->click();
    ds::Dataset* d = f->dataset(0);
    ASSERT_TRUE(d->isEditing());
    d->fieldByName("DESTINO").setAsString("BELEM");
    f->BTNSalvar->click();
    EXPECT_TRUE(d->isEditing());
    ASSERT_FALSE(sink.texts().isEmpty());
    EXPECT_TRUE(sink.texts().last().contains("obrigatório")) << sink.texts().last().toStdString();
    EXPECT_EQ(committed("select count(*) from DIARIAS_SAGRESPA").toInt(), 3);
    // With its registration, the other fields may stay empty.
    d->fieldByName("MATRICULA").setAsString("0000001");
    f->BTNSalvar->click();
    EXPECT_FALSE(d->isEditing()) << sink.texts().join('\n').toStdString();
    EXPECT_EQ(committed("select count(*) from DIARIAS_SAGRESPA").toInt(), 4);
}

TEST_F(DiariasSagresPA, LocalizarCarregaAsDiariasDaMatricula)
{
    // The search list finds per diems by the person's CPF, one line per per diem.
    TDmPesquisa pesquisa(dm);
    TDmPesquisa::SearchList& lista = pesquisa.list(QStringLiteral("CDSFindDiariasSagresPA"));
    ASSERT_EQ(lista.searchable().size(), 4u);
    EXPECT_EQ(lista.searchable()[3]->name, "CPF");
    TDmPesquisa::search(lista, 3, QStringLiteral("529982"));
    QStringList achadas;
    for (lista.dataset->first(); !lista.dataset->eof(); lista.dataset->next())
        achadas << lista.dataset->fieldByName(QStringLiteral("MATRICULA")).asString();
    EXPECT_EQ(achadas, QStringList({"0000001", "0000001"}));

    TfrmDiariasSagresPA* f = abrir();
    EXPECT_EQ(f->dataset(0)->recordCount(), 3);
    // The operator found a per diem by CPF, name or code: every per diem of its registration.
    searchAnswer = db::Value(QStringLiteral("0000001"));
    f->BTNLocalizar->click();
    EXPECT_EQ(searches.last(), "CDSFindDiariasSagresPA:MATRICULA");
    QStringList d = destinos(f->dataset(0));
    d.sort();
    EXPECT_EQ(d, QStringList({"BELEM", "SANTAREM"}));
    EXPECT_EQ(f->LNome->text(), "MARIA SOUZA");
    // A registration with a letter is a text like any other.
    searchAnswer = db::Value(QStringLiteral("A000002"));
    f->BTNLocalizar->click();
    EXPECT_EQ(destinos(f->dataset(0)), QStringList({"MARABA"}));
    EXPECT_EQ(f->LNome->text(), "JOAO LIMA");
    EXPECT_TRUE(sink.texts().isEmpty()) << sink.texts().join('\n').toStdString();
    // Cancelled: the list stays.
    searchAnswer.reset();
    f->BTNLocalizar->click();
    EXPECT_EQ(destinos(f->dataset(0)), QStringList({"MARABA"}));
}

} // namespace diarias_sagrespa_test
