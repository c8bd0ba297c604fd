#include "../data/SearchFixture.h"

#include "ui/ExceptionHook.h"
#include "ui/TFrmCompInter.h"
#include "ui/TFrmFiltroAvanc.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using Avanc = ui::TFrmFiltroAvanc;

// Adds codes to a page as the operator would: type, then "&Adicionar".
void add(Avanc& f, Avanc::Pagina p, std::initializer_list<const char*> codes)
{
    for (const char* c : codes) {
        f.pagina(p).edit->setText(QString::fromLatin1(c));
        f.CriarLista(p);
    }
}

TEST(TFrmFiltroAvanc, ListsBecomeInOrNotInConditionsOfCheckedCodes)
{
    searchtest::NullSink sink;
    ui::FormSearchContext ctx;
    ctx.env.mensagens = &sink;
    Avanc f(ctx);
    f.buscarNome = [](Avanc::Pagina, const QString& code) { return QStringLiteral("NOME ") + code; };

    add(f, Avanc::Orgao, {"1", "3"});
    f.pagina(Avanc::Orgao).tipo->setCurrentIndex(0);
    add(f, Avanc::Func, {"0000001", "0000002"});
    f.pagina(Avanc::Func).tipo->setCurrentIndex(0);
    add(f, Avanc::Setor, {"7"});                       // no choice in the combo: excluded
    add(f, Avanc::Cargo, {"4"});
    f.pagina(Avanc::Cargo).tipo->setCurrentIndex(1);   // "Deselecão"

    // Hostile or malformed codes never enter a list.
    add(f, Avanc::Fonte, {"1) or (1=1", "2;", ""});
    add(f, Avanc::Func, {"1' or '1'='1"});
    EXPECT_EQ(sink.shown, QStringList({"Código inválido: 1) or (1=1", "Código inválido: 2;", "Informe o código.",
                                       "Matrícula inválida: 1' or '1'='1"}));

    // The item shows the name that the typed code looked up.
    EXPECT_EQ(f.pagina(Avanc::Orgao).lista->topLevelItem(1)->text(1), "NOME 3");

    f.BTNOK->click();
    const Avanc::Resultado& r = f.resultado();
    EXPECT_EQ(r.FA_Orgao, "in(1,3)");
    EXPECT_EQ(r.FA_Func, "in('0000001','0000002')");
    EXPECT_EQ(r.FA_Setor, "not in(7)");
    EXPECT_EQ(r.FA_Cargo, "not in(4)");
    EXPECT_EQ(r.FA_Fonte, "");
    EXPECT_EQ(r.FA_Lotacao, "");
    EXPECT_EQ(r.FA_Depto, "");

    const ui::InCondition in = ui::inCondition("V.ORGAO", f.codigos(Avanc::Orgao), f.excluiLista(Avanc::Orgao), "ORG");
    EXPECT_EQ(in.sql, " AND V.ORGAO IN (:ORG1, :ORG2)");
    ASSERT_EQ(in.params.size(), 2u);
    EXPECT_EQ(in.params[1].second.toString(), "3");
    EXPECT_THROW(ui::inCondition("1=1 OR X", {"1"}, false, "P"), std::invalid_argument);
}

TEST(TFrmFiltroAvanc, CancelLeavesEveryListEmptyAndExcluirRemovesTheSelection)
{
    searchtest::NullSink sink;
    ui::FormSearchContext ctx;
    ctx.env.mensagens = &sink;
    Avanc f(ctx);
    f.buscarNome = [](Avanc::Pagina, const QString&) { return QString(); };
    add(f, Avanc::Lotacao, {"5", "6", "7"});
    f.pagina(Avanc::Lotacao).lista->topLevelItem(1)->setSelected(true);
    f.excluirSelecionados(Avanc::Lotacao);
    EXPECT_EQ(f.codigos(Avanc::Lotacao), QStringList({"5", "7"}));
    f.BTNCancelar->click();
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_TRUE(f.resultado().FA_Lotacao.isEmpty());
}

TEST(TFrmFiltroAvanc, TypedCodesShowTheirNamesAndTheKeyedSearchWritesIntoThePage)
{
    ui::setApplicationExceptionHandler([](std::exception_ptr) {});
    searchtest::SearchDb db;
    ui::FormSearchContext ctx;
    ctx.dm = &db.dm;
    ctx.aux = &db.aux;
    ctx.env.root = db.files.dir();
    ctx.env.mensagens = &db.sink;
    Avanc f(ctx);
    f.pagina(Avanc::Func).edit->setText("0000002");
    EXPECT_EQ(f.pagina(Avanc::Func).label->text(), "MARIA SILVA SANTOS");
    f.pagina(Avanc::Orgao).edit->setText("2");
    EXPECT_EQ(f.pagina(Avanc::Orgao).label->text(), "SECRETARIA DE EDUCACAO");
    f.pagina(Avanc::Orgao).edit->setText("");
    EXPECT_EQ(f.pagina(Avanc::Orgao).label->text(), "SECRETARIA DE EDUCACAO");

    // What the keyed search writes for this form lands in the page's controls.
    ctx.nomeform = "FILTROAVANC";
    ctx.tabSearch = Avanc::chaveBusca(Avanc::Setor);
    ui::WidgetWriteBackTarget target(&f, &db.dm, ctx.env);
    ui::TFormSearch search(ctx, &target);
    search.EditPesquisa->setText("SETOR B");
    ASSERT_TRUE(search.pesquisar());
    ASSERT_TRUE(search.confirmar());
    EXPECT_EQ(f.pagina(Avanc::Setor).edit->text(), "2");
    EXPECT_EQ(f.pagina(Avanc::Setor).label->text(), "SETOR BETA");
    ui::setApplicationExceptionHandler({});
}

TEST(TFrmCompInter, IntervalOfCheckedCompetences)
{
    searchtest::NullSink sink;
    ui::TFrmCompInter d(&sink);
    EXPECT_EQ(d.CBMes_ref->count(), 12);
    EXPECT_EQ(d.CBMes_ref->itemText(10), "11 - Novembro");

    // Refusals, each with its message, leave no interval.
    struct Case
    {
        const char* anoIni;
        int mesIni;
        const char* anoFim;
        int mesFim;
        const char* message;
    };
    const Case refused[] = {
        {"", 10, "2010", 1, "Informe o ano da competência inicial com quatro dígitos."},
        {"20'9", 10, "2010", 1, "Informe o ano da competência inicial com quatro dígitos."},
        {"2009", -1, "2010", 1, "Selecione o mês da competência inicial."},
        {"2009", 10, "10", 1, "Informe o ano da competência final com quatro dígitos."},
        {"2009", 10, "2010", -1, "Selecione o mês da competência final."},
        {"2010", 1, "2009", 10, "A competência final é anterior à competência inicial."},
    };
    for (const Case& c : refused) {
        d.EAno->setText(c.anoIni);
        d.CBMes_ref->setCurrentIndex(c.mesIni);
        d.EANOFIM->setText(c.anoFim);
        d.CBBMES_FIM->setCurrentIndex(c.mesFim);
        EXPECT_FALSE(d.confirmar()) << c.message;
        EXPECT_EQ(sink.shown.value(sink.shown.size() - 1), QString::fromUtf8(c.message));
        EXPECT_FALSE(d.F_inter());
    }

    d.EAno->setText("2009");
    d.CBMes_ref->setCurrentIndex(10);
    d.EANOFIM->setText("2010");
    d.CBBMES_FIM->setCurrentIndex(1);
    d.BTNOK->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(d.F_inter());
    EXPECT_EQ(d.Intervalo(), " AND F.ANO_REF||F.MES_REF BETWEEN '200911' AND '201002'");
    EXPECT_EQ(d.competenciaInicial(), "200911");

    ui::TFrmCompInter cancelled(&sink);
    cancelled.BTNCancelar->click();
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
    EXPECT_FALSE(cancelled.F_inter());
}

} // namespace
