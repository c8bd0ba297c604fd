// The field configurations dialog's rules, the field-definition file reader and
// the field-list base form.

#include "data/DefinicoesCampos.h"
#include "reports/employees/reports/RelFuncPerFiltros.h"
#include "ui/TFrmFiltroRptPerBase.h"

#include <QListWidget>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <chrono>
#include <random>

namespace filtros_campos_test {

using reports::employees::EntradaFiltroCampo;

EntradaFiltroCampo com(std::function<void(EntradaFiltroCampo&)> f)
{
    EntradaFiltroCampo e;
    f(e);
    return e;
}

} // namespace filtros_campos_test

TEST(FiltrosCampos, DialogChecksConditionsAndDescriptions)
{
    using filtros_campos_test::com;
    using reports::employees::EntradaFiltroCampo;
    using reports::employees::filtroDoDialogo;
    struct Caso
    {
        EntradaFiltroCampo e;
        const char* tipo;
        const char* erro;
        const char* condicao;
        const char* descricao;
    };
    const Caso casos[] = {
        {com([](auto& e) { e.contendo = "A"; e.tamanho = 5; }), "STRING", "Prencha somente um campo", "", ""},
        {com([](auto& e) { e.vazios = EntradaFiltroCampo::Sim; e.igual = "x"; }), "STRING", "Prencha somente um campo", "", ""},
        {EntradaFiltroCampo{}, "STRING", "Prencha um campo", "", ""},
        {com([](auto& e) { e.entreIni = "1"; }), "STRING", "Prencha um campo", "", ""},
        {com([](auto& e) { e.entreFim = "9"; }), "STRING", "Para usar o filtro \"Entre\" preencha os Início e Fim", "", ""},
        {com([](auto& e) { e.iniciadoCom = "AN"; }), "STRING", "", "(NOME LIKE 'AN%')", "Iniciado com :AN"},
        {com([](auto& e) { e.terminadoCom = "VA"; }), "STRING", "", "(NOME LIKE '%VA')", "Terminado com :VA"},
        {com([](auto& e) { e.contendo = "D'A"; }), "STRING", "", "(NOME LIKE '%D''A%')", "Contendo :D'A"},
        {com([](auto& e) { e.entreIni = "1"; e.entreFim = "9"; }), "STRING", "", "(NOME BETWEEN '1' AND  '9')",
         "Entre :1 e  9"},
        {com([](auto& e) { e.menor = "5"; }), "STRING", "", "(NOME < '5')", "Menor que:5"},
        {com([](auto& e) { e.maior = "5"; }), "STRING", "", "(NOME > '5')", "Maior que:5"},
        {com([](auto& e) { e.igual = "5"; }), "STRING", "", "(NOME = '5')", "Igual a:5"},
        {com([](auto& e) { e.diferente = "5"; }), "STRING", "", "(NOME <> '5')", "Diferente de:5"},
        {com([](auto& e) { e.vazios = EntradaFiltroCampo::Sim; }), "STRING", "",
         "( (NOME is NULL)  or (NOME = '') )", "Vazio: SIM "},
        {com([](auto& e) { e.vazios = EntradaFiltroCampo::Sim; }), "CURRENCY", "", "( (NOME is NULL)  or (NOME = 0) )",
         "Vazio: SIM "},
        {com([](auto& e) { e.vazios = EntradaFiltroCampo::Sim; }), "DATE", "", "( (NOME is NULL) )", "Vazio: SIM "},
        {com([](auto& e) { e.vazios = EntradaFiltroCampo::Nao; }), "STRING", "",
         " ( not (NOME is NULL ) and (not (NOME = '')) )", "Vazio: NÃO "},
        {com([](auto& e) { e.tamanho = 30; }), "STRING", "", "30", "Tamanho: 30"},
    };
    for (const Caso& c : casos) {
        const auto s = filtroDoDialogo("NOME", QString::fromLatin1(c.tipo), c.e);
        EXPECT_EQ(s.erro, QString::fromUtf8(c.erro)) << c.condicao;
        EXPECT_EQ(s.condicao, QString::fromUtf8(c.condicao));
        EXPECT_EQ(s.descricao, QString::fromUtf8(c.descricao));
    }
    EXPECT_EQ(filtroDoDialogo("NOME", "STRING", com([](auto& e) { e.igual = "1"; e.e = false; })).andOr, " OR ");
}

TEST(FiltrosCampos, EmptinessRowsReplaceEachOtherAndSizesFollowTheirField)
{
    using namespace reports::employees;
    QList<ConfiguracaoCampo> l;
    adicionarConfiguracao(l, {"Vazio: NÃO ", "(A)", 7, "N", " AND ", 0});
    adicionarConfiguracao(l, {"Contendo :x", "(B)", 7, "N", " OR ", 0});
    adicionarConfiguracao(l, {"Vazio: SIM ", "(C)", 7, "N", " AND ", 0});
    adicionarConfiguracao(l, {"Vazio: SIM ", "(D)", 8, "N", " OR ", 0});
    adicionarConfiguracao(l, {"Tamanho: 30", "30", 8, "N", " AND ", 30});
    ASSERT_EQ(l.size(), 4);
    EXPECT_EQ(l[0].filtroSql, "(C)") << "the contradicting row is replaced in place";
    const FiltrosCarregados f = carregarFiltrosCampos(l);
    EXPECT_EQ(f.expressao, " ( (C)  OR  (B)  OR  (D) ) ");
    EXPECT_EQ(f.larguras.value(8), 255);
    EXPECT_FALSE(f.larguras.contains(7));
    EXPECT_EQ(f.tamanhos.value(8), 30);
    EXPECT_EQ(carregarFiltrosCampos({l[3]}).expressao, QString()) << "size rows alone filter nothing";
    EXPECT_EQ(l[1].andOuUsuario(), "OU");
    EXPECT_EQ(l[0].andOuUsuario(), "E");
}

TEST(DefinicoesCampos, SplitsLikeTheFileAndRefusesMalformedLines)
{
    struct Caso
    {
        const char* linha;
        QStringList valores;
    };
    const Caso casos[] = {
        {"1;A;F;NOME;x;\"Nome do servidor\";300;S", {"1", "A", "F", "NOME", "x", "Nome do servidor", "300", "S"}},
        {"  1 ; a b;;\"x\"\"y\";", {"1", "a", "b", "", "x\"y", ""}},
        {"K;sem;campos", {"K", "sem", "campos"}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(data::dividirDefinicao(QString::fromUtf8(c.linha)), c.valores) << c.linha;
    EXPECT_THROW(data::dividirDefinicao("1;\"aberto"), std::invalid_argument);

    const QByteArray bom = "1;A;F;NOME;x;T\xcdtulo;300;S\r\n\r\nK;outro tipo\r\n";
    const auto linhas = data::lerDefinicoesCampos(bom, "RptEve.tbq");
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_EQ(linhas[0].titulo(), QString::fromUtf8("TÍtulo"));
    EXPECT_EQ(linhas[1].linha, 3);
    EXPECT_FALSE(linhas[1].ehCampo());
    for (const char* ruim : {"1;A;F;NOME;x;T;300\n", "K;ok\n2;A;F;N;x;T;largo;S\n", "1;A;\"F;NOME\n"}) {
        try {
            data::lerDefinicoesCampos(ruim, "/cfg/RptEve.tbq");
            ADD_FAILURE() << ruim;
        } catch (const data::ErroDefinicaoCampos& e) {
            const QString m = QString::fromUtf8(e.what());
            EXPECT_TRUE(m.contains("/cfg/RptEve.tbq")) << e.what();
            EXPECT_TRUE(m.contains(QByteArray(ruim).startsWith("K") ? "linha 2" : "linha 1")) << e.what();
        }
    }
}

// Bounded fuzz: mutated files are read or refused with the file's name, never a crash.
TEST(DefinicoesCampos, MutatedFilesAreReadOrRefused)
{
    const QByteArray semente = "1;VF;VF;MATRICULA;x;\"Matr\xed" "cula\";70;S\r\n2;F;F;VALOR;y;Valor;100;N\r\nK;\"a \"\"b\"\"\";c\r\n";
    std::mt19937 rng(61);
    const auto inicio = std::chrono::steady_clock::now();
    int entradas = 0, lidas = 0;
    while (entradas < 20000 && std::chrono::steady_clock::now() - inicio < std::chrono::seconds(10)) {
        QByteArray b = semente;
        for (int i = 0, n = 1 + int(rng() % 8); i < n; ++i) {
            const int at = int(rng() % (b.size() + 1));
            const char c = "\";; \r\n0123456789ANx\xe9\x00"[rng() % 21];
            switch (rng() % 3) {
            case 0: b.insert(at, c); break;
            case 1: if (at < b.size()) b.remove(at, 1 + int(rng() % 5)); break;
            default: if (at < b.size()) b[at] = c;
            }
        }
        ++entradas;
        try {
            const auto linhas = data::lerDefinicoesCampos(b, "fuzz.tbq");
            for (const auto& l : linhas)
                (void)data::nomeQualificado(linhas, l.identificador());
            ++lidas;
        } catch (const data::ErroDefinicaoCampos& e) {
            ASSERT_TRUE(QString::fromUtf8(e.what()).contains("fuzz.tbq"));
        }
    }
    std::printf("field-definition files: %d inputs, %d read\n", entradas, lidas);
    EXPECT_GT(entradas, 1000);
    EXPECT_GT(lidas, 0);
    EXPECT_LT(lidas, entradas);
}

TEST(TFrmFiltroRptPerBase, MovesSortsAndNamesTheChosenFields)
{
    ui::TFrmFiltroRptPerBase f;
    for (const auto& [id, t] : std::vector<std::pair<QString, QString>>{{"12", "Valor"}, {"3", "Nome"}, {"7", "CPF"}})
        f.LBOrigem->addItem(ui::TFrmFiltroRptPerBase::itemCampo(id, t));
    EXPECT_EQ(f.LBOrigem->item(1)->text(), " 3-Nome");
    EXPECT_EQ(f.BtnExecClick(), QString());
    f.LBOrigem->item(0)->setSelected(true);
    f.LBOrigem->item(2)->setSelected(true);
    f.TBXButton1Click();
    ASSERT_EQ(f.LbDestino->count(), 2);
    EXPECT_EQ(f.BtnExecClick(), "12,7");
    f.TBXButton4Click();
    EXPECT_EQ(f.BtnExecClick(), "12,7,3");
    EXPECT_EQ(f.LBOrigem->count(), 0);
    f.LbDestino->item(0)->setSelected(true);
    f.TBXButton2Click();
    f.TBXButton3Click();
    QStringList origem;
    for (int i = 0; i < f.LBOrigem->count(); ++i)
        origem << f.LBOrigem->item(i)->text();
    EXPECT_EQ(origem, (QStringList{" 3-Nome", " 7-CPF", "12-Valor"})) << "a one-digit identifier sorts first";

    // The right click: the qualified name (the last matching line), the dialog's
    // condition kept with its bound values.
    f.stlArquivo = data::lerDefinicoesCampos("3;a;F;NOME;b;Nome;300;S\n3;a;P;NOME;b;Nome;300;S\n", "x.tbq");
    f.LBOrigem->item(0)->setSelected(true);
    f.TBXButton1Click();
    QStringList campos;
    f.abrirFiltro = [&](const QString& campo, const QString& caption, int, int, int& seq) {
        campos << campo << caption;
        FuncaoGeral::ResultadoFiltro r;
        if (seq++ == 0) {
            r.condicao = " AND (" + campo + " LIKE :FILTRO1)";
            r.parametros = {{"FILTRO1", "D'A%"}};
            r.ordenar = true;
        }
        return r;
    };
    f.LbDestinoMouseDown(10, 10);
    EXPECT_TRUE(campos.isEmpty()) << "nothing selected: no dialog";
    f.LbDestino->setCurrentRow(0);
    f.LbDestinoMouseDown(10, 10);
    EXPECT_EQ(campos, (QStringList{"P.NOME", "Selecione o campo P.NOME"}));
    ASSERT_EQ(f.conditions().size(), 1u);
    EXPECT_EQ(f.conditions()[0].parametros[0].second.toString(), "D'A%");
    EXPECT_EQ(f.memFiltro->toPlainText(), "AND (P.NOME LIKE 'D'A%')");
    EXPECT_EQ(f.MemOrd->toPlainText(), "Order By P.NOME");
    f.LbDestinoMouseDown(10, 10);
    EXPECT_EQ(f.conditions().size(), 1u) << "a dialog with no condition changes nothing";
    EXPECT_EQ(f.MemOrd->toPlainText(), "Order By P.NOME");
}
