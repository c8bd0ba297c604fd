/*
 * Prints the personnel record of each employee picked in a filter form. The form's controls become
 * an EscolhaFichaFuncional (whom to choose) and an OpcoesFichaFuncional (what to print). The first
 * is turned into SQL by two conditions: one chooses the persons, a looser one chooses which of
 * their bonds are listed. lerFichaFuncional runs the statements, definicaoFichaFuncional builds a
 * report that points into the tables read, and documentoFichaFuncional keeps those tables alive
 * while the layout runs. The OK handler first checks that somebody matches, then writes the
 * history row, and then builds and shows the document.
 */
#include "reports/employees/reports/FichaFuncional.h"

#include "data/AppErrors.h"
#include "data/FuncaoGeral.h"
#include "data/FuncaoGeralHistorico.h"
#include "data/Nacionalidades.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/Format.h"
#include "platform/report/PreviewDialog.h"
#include "reports/employees/reports/HistoricoFicha.h"
#include "reports/employees/reports/RelFuncionarios.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>

#include <memory>

namespace reports_employees {

namespace ficha_funcional_impl {

using report::Band;
using report::BandKind;
using report::Element;
using report::Font;

// Shown by BTNOKClick when the person query gives no row; in that case neither history nor
// document is produced.
const QString kConsultaVazia = QStringLiteral("Essa consulta não retornou nenhum registro.");

// Adds the INSS choice to a condition that is already built. The fragment starts with " AND" and
// uses the alias VF, so it has to land in a WHERE clause that reads VINCULOS_FUNCIONARIO under
// that name. The first radio of the pair binds N and the second binds S.
void parInss(data::CondicaoFiltro& c, ParRadio p)
{
    // With neither radio checked, no text and no parameter are added, so the column does not
    // restrict the bonds.
    if (p == ParRadio::Nenhum)
        return;
    // Text and parameter are added together. The name FU_PINSS can turn up in both the persons'
    // and the listed bonds' conditions, which lerFichaFuncional resolves by renaming the latter.
    c.sql += QStringLiteral(" AND VF.PINSS = :FU_PINSS");
    c.params.emplace_back(QStringLiteral("FU_PINSS"),
                          db::Value(p == ParRadio::Primeiro ? QStringLiteral("N") : QStringLiteral("S")));
}

// The bonds that make a person chosen: every structure of the bond registered.
const QString kVinculosValidos = QStringLiteral(
    "SELECT 1 FROM VINCULOS_FUNCIONARIO VF JOIN CARGOS C ON C.CODIGO = VF.CARGO JOIN ORGAO O ON O.CODIGO = VF.ORGAO "
    "JOIN SETOR S ON S.CODIGO = VF.SETOR JOIN LOTACAO L ON L.CODIGO = VF.LOTACAO JOIN FONTE FO ON FO.CODIGO = VF.FONTE "
    "JOIN DEPARTAMENTO D ON D.CODIGO = VF.DEPARTAMENTO JOIN VINCULOS V ON V.CODIGO = VF.VINCULO "
    "WHERE VF.CD_FUNCIONA = F.MATRICULA");

// Builds the condition that decides who gets a record. Its text is appended to kVinculosValidos
// inside an EXISTS, so what it asks of VF must hold for one and the same bond, not for several
// bonds of the person taken together. Unlike condicaoVinculosListados, it carries the date ranges
// and the birth month.
data::CondicaoFiltro condicaoPessoas(const EscolhaFichaFuncional& e)
{
    data::SelecaoFuncionariosEscolhas s;
    s.base = e.base;
    s.banco = e.banco;
    s.processa = e.processa;
    s.descontaIrrf = e.descontaIrrf;
    s.aposentado = e.aposentado;
    s.calculaSF = e.calculaSF;
    s.comConta = e.comConta;
    // "Ativo"/"Inativo" applies only with the basic filters.
    s.ativo = e.base.avancado ? ParRadio::Nenhum : e.ativo;
    s.admissaoIni = e.admissaoIni;
    s.admissaoFim = e.admissaoFim;
    s.desligIni = e.desligIni;
    s.desligFim = e.desligFim;
    s.mesNascimento = e.mesNascimento;
    data::CondicaoFiltro c = data::condicaoSelecaoFuncionarios(s);
    parInss(c, e.descontaInss);
    return c;
}

// Builds the condition for the bonds printed under a chosen person. It starts from the reduced
// choices of copiasFiltro, so a person chosen through one bond can also show bonds that would not
// have chosen him.
data::CondicaoFiltro condicaoVinculosListados(const EscolhaFichaFuncional& e)
{
    const CopiasFiltroFicha copias = copiasFiltro(e);
    data::CondicaoFiltro c = data::condicaoSelecaoFuncionarios(copias.vinculo);
    parInss(c, copias.descontaInss);
    return c;
}

// Reads a cell as trimmed text, so that padding around a stored code does not defeat the
// comparisons made with it, such as those in decodifica or the tests for an empty complement.
QString texto(const report::DataSource& d, int row, const char* coluna)
{
    return report::keyText(d.value(row, QString::fromLatin1(coluna))).trimmed();
}

// Gives an empty string when the cell holds no date. A missing dismissal date therefore prints as
// a blank beside its label.
QString dataTexto(const report::Value& v)
{
    const QDate* d = std::get_if<QDate>(&v);
    return d ? d->toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// Runs a statement and copies all its rows into a data source. The query object ends with this
// function, so the child tables of the report do not depend on an open statement.
report::DataSource tabela(db::Transaction& tx, const QString& sql, const FuncaoGeral::SqlParams& params)
{
    db::Query q(tx, sql);
    // The callers pass one shared parameter list to statements that use different parts of it. The
    // dependants' statement, for instance, has no L_ parameters, so names missing from the
    // statement are skipped instead of bound.
    for (const auto& [nome, valor] : params)
        if (q.hasParameter(nome))
            q.bind(nome, valor);
    q.execute();
    report::DataSource d(data::colunasRelatorio(q));
    while (q.next())
        d.appendRow(data::linhaRelatorio(q));
    return d;
}

// Looks a code up in a short list and returns the text of the first exact match, or an empty
// string for an unknown code. Keys are compared as Latin-1 because they are plain letters or
// digits; texts are read as UTF-8 because some carry accents.
QString decodifica(const QString& codigo, std::initializer_list<std::pair<const char*, const char*>> tabela)
{
    for (const auto& [k, v] : tabela)
        if (codigo == QLatin1String(k))
            return QString::fromUtf8(v);
    return {};
}

} // namespace ficha_funcional_impl

// Reduces the form's choices to those that also restrict the listed bonds. The admission and
// dismissal ranges and the birth month are left out. Example: a person with bonds admitted in 2010
// and 2020, chosen by the range 01/01/2020 to 31/12/2020, gets both bonds listed if the remaining
// conditions accept them.
CopiasFiltroFicha copiasFiltro(const EscolhaFichaFuncional& e)
{
    CopiasFiltroFicha c;
    data::SelecaoFuncionariosEscolhas& v = c.vinculo;
    // The period, the payroll type and the bond list are copied in both the basic and the advanced
    // mode.
    v.base.ano = e.base.ano;
    v.base.mes = e.base.mes;
    v.base.tipoFolha = e.base.tipoFolha;
    v.base.vinculos = e.base.vinculos;
    v.base.filtrarVinculos = e.base.filtrarVinculos;
    // With the advanced filters on, person, registration, structures, bank and active state stay
    // at their defaults here, so they do not narrow the bonds that are listed.
    if (!e.base.avancado) {
        v.base.funcionario = e.base.funcionario;
        v.base.matricula = e.base.matricula;
        v.base.orgao = e.base.orgao;
        v.base.lotacao = e.base.lotacao;
        v.base.cargo = e.base.cargo;
        v.base.depto = e.base.depto;
        v.base.setor = e.base.setor;
        v.base.fonte = e.base.fonte;
        v.banco = e.banco;
        v.ativo = e.ativo;
    }
    // These radio pairs apply in both modes. The INSS pair travels in its own field because
    // parInss, not condicaoSelecaoFuncionarios, turns it into SQL.
    v.processa = e.processa;
    v.descontaIrrf = e.descontaIrrf;
    v.aposentado = e.aposentado;
    v.calculaSF = e.calculaSF;
    v.comConta = e.comConta;
    c.descontaInss = e.descontaInss;
    return c;
}

// Builds the main statement, which also serves BTNOKClick as the test for an empty result. The
// bonds are tested through EXISTS and not joined, so a person with three matching bonds still
// gives one row, and with it one record.
data::ConsultaSelecao consultaPessoasFicha(const EscolhaFichaFuncional& e)
{
    using namespace ficha_funcional_impl;
    const data::CondicaoFiltro c = condicaoPessoas(e);
    // The sort key is the first character of the combo text: "3 - Admissão" gives '3' and sorts by
    // admission. An empty text gives a null QChar, which falls through to the order by name, as
    // does '1'. In all but the order by registration, name and registration break ties.
    const QChar k = e.ordem.isEmpty() ? QChar() : e.ordem.at(0);
    const QString ordem = k == u'2'   ? QStringLiteral(" ORDER BY F.MATRICULA")
                          : k == u'3' ? QStringLiteral(" ORDER BY ORDEM_ADMISSAO, F.NOME, F.MATRICULA")
                          : k == u'4' ? QStringLiteral(" ORDER BY ORDEM_CONTRATO, F.NOME, F.MATRICULA")
                                      : QStringLiteral(" ORDER BY F.NOME, F.MATRICULA");
    // The inner join on MUNICIPIO leaves out a person whose city of residence is not registered,
    // while the birthplace uses a left join and may be missing. ORDEM_ADMISSAO and ORDEM_CONTRATO
    // take the lowest value over all the person's bonds, including those the filter does not
    // match. The person, city and photo conditions are repeated in lerFichaFuncional and have to
    // be changed in both places.
    const QString sql =
        QStringLiteral(
            "SELECT F.MATRICULA CD_FUNCIONA, F.FOTO, F.CPF, F.CTPS, F.SERIE_CTPS, F.RG, F.ORG_EMISSOR, F.RG_UFORGEMIS, "
            "F.DATA_EMISS_RG, F.PIS_PASEP, F.T_ELEITOR, F.ZONA_ELEITORAL, F.SECAO_ELEITORAL, F.GRAU_INSTRUCAO, F.NOME, "
            "F.SEXO, F.PAI, F.MAE, F.ESTADO_CIVIL, F.DATANASC, F.NACIONALIDADE, NAT.NOME_MUNICIPIO NAT_MUNICIPIO, "
            "NAT.COD_UF NAT_UF, F.RUA, F.NRUA, F.COMPLEMENTO, F.BAIRRO, F.CEP, M.NOME_MUNICIPIO, M.COD_UF, F.TELEFONE1, "
            "F.EMAIL, (SELECT MIN(X.DAT_ADMISS) FROM VINCULOS_FUNCIONARIO X WHERE X.CD_FUNCIONA = F.MATRICULA) "
            "ORDEM_ADMISSAO, (SELECT MIN(T.NUM_EXPED) FROM FUNCIONARIO_TCMCE T JOIN VINCULOS_FUNCIONARIO X ON "
            "X.MATRICULA = T.MATRICULA WHERE X.CD_FUNCIONA = F.MATRICULA) ORDEM_CONTRATO "
            "FROM FUNCIONARIO F JOIN MUNICIPIO M ON M.COD_IBGE = F.COD_IBGE "
            "LEFT JOIN MUNICIPIO NAT ON NAT.COD_IBGE = F.CD_NATURALIDADE WHERE EXISTS (") +
        kVinculosValidos + c.sql + QStringLiteral(")") +
        (e.apenasComFoto ? QStringLiteral(" AND F.FOTO IS NOT NULL") : QString()) + ordem;
    return {sql, c.params};
}

// The code is matched with its leading zero: "05" gives "ENSINO FUNDAMENTAL", while "5" finds
// nothing and prints blank.
QString grauInstrucaoTexto(const QString& codigo)
{
    return ficha_funcional_impl::decodifica(codigo.trimmed(), {{"01", "ANALFABETO"},
                                                               {"02", "ENSINO INFANTIL INCOMPLETO"},
                                                               {"03", "ENSINO FUNDAMENTAL INCOMPLETO ATÉ 4ª SÉRIE"},
                                                               {"04", "ENSINO FUNDAMENTAL INCOMPLETO ATÉ 8ª SÉRIE"},
                                                               {"05", "ENSINO FUNDAMENTAL"},
                                                               {"06", "ENSINO MÉDIO INCOMPLETO"},
                                                               {"07", "ENSINO MÉDIO"},
                                                               {"08", "SUPERIOR INCOMPLETO"},
                                                               {"09", "SUPERIOR COMPLETO"}});
}

// Compares the first character alone, so both "C" and a longer value starting with C give
// "Casado". The match is case-sensitive, and an unknown letter gives an empty text.
QString estadoCivilTexto(const QString& estadoCivil)
{
    return ficha_funcional_impl::decodifica(estadoCivil.trimmed().left(1), {{"S", "Solteiro"},
                                                                           {"C", "Casado"},
                                                                           {"V", "Viúvo"},
                                                                           {"D", "Divorciado"},
                                                                           {"E", "União Estável"}});
}

// Returns the first displayed nationality that starts with the first character of the stored
// value. Entries sharing that character cannot be told apart here, so the order of the list would
// decide between them.
QString nacionalidadeTexto(const QString& nacionalidade)
{
    // By its code, as the register shows it.
    const QString codigo = nacionalidade.trimmed().left(1);
    // The test for an empty code is needed because startsWith is true for an empty string; without
    // it a person with no nationality would get the first one in the list.
    for (const QString& texto : data::nacionalidadesExibidas())
        if (!codigo.isEmpty() && texto.startsWith(codigo))
            return texto;
    return {};
}

// Builds the bar code content: the name without accents, cut to 30 characters and in capitals, a
// space, then the CPF. Accents go first, so the cut counts the characters that are really encoded.
// The capitals matter because code set A of Code 128 has no lower-case letters.
QString textoCodigoBarras(const QString& nome, const QString& cpf)
{
    return FuncaoGeral::RemoverAcentosECaract(nome).left(30).toUpper() + QStringLiteral(" ") + cpf.trimmed();
}

// Reads what the report needs. The child tables are restricted by subqueries that repeat the
// choice of persons, so one statement per table serves the whole run instead of one per person.
// The persons themselves stay behind a cursor, which makes the transaction in the context a
// requirement for the layout too.
DadosFichaFuncional lerFichaFuncional(const FuncaoGeral::DbCtx& c, const EscolhaFichaFuncional& e)
{
    using namespace ficha_funcional_impl;
    // Supplies both the main statement and the persons' parameters. dePessoas below is built from
    // the same condition, so its parameter names are the same and these values fit it.
    const data::ConsultaSelecao pessoas = consultaPessoasFicha(e);
    const data::CondicaoFiltro listados = condicaoVinculosListados(e);
    // The persons chosen, as a statement the others select from.
    const QString dePessoas = QStringLiteral("SELECT F.MATRICULA FROM FUNCIONARIO F JOIN MUNICIPIO M ON "
                                             "M.COD_IBGE = F.COD_IBGE WHERE EXISTS (") +
                              kVinculosValidos + condicaoPessoas(e).sql + QStringLiteral(")") +
                              (e.apenasComFoto ? QStringLiteral(" AND F.FOTO IS NOT NULL") : QString());
    // Starts as the persons' parameters and receives the renamed ones of the listed bonds, since
    // both conditions end up in one statement.
    FuncaoGeral::SqlParams todos = pessoas.params;
    // The listed bonds' own conditions are named apart from the persons'.
    QString sqlListados = listados.sql;
    for (const auto& [nome, valor] : listados.params) {
        // Example: ":FU_PINSS" becomes ":L_FU_PINSS". The word boundary at the end keeps a name
        // from matching the beginning of a longer one: a parameter FU would leave ":FU_PINSS"
        // alone, because the underscore counts as a word character. Text and parameter list must
        // be renamed alike, or tabela would find no such parameter and leave it unbound.
        sqlListados.replace(QRegularExpression(QStringLiteral(":%1\\b").arg(nome)), QStringLiteral(":L_") + nome);
        todos.emplace_back(QStringLiteral("L_") + nome, valor);
    }
    // The bonds of the chosen persons that also meet the looser condition. The statements for
    // bonds, vacations and leaves all select from it, so the latter two cover the same bonds that
    // are listed.
    const QString deVinculos = QStringLiteral("SELECT VF.MATRICULA FROM VINCULOS_FUNCIONARIO VF WHERE VF.CD_FUNCIONA IN (") +
                               dePessoas + QStringLiteral(")") + sqlListados;

    DadosFichaFuncional d;
    // COD_FUNCIO holds the person's key, the one the report matches with CD_FUNCIONA. Rows come
    // grouped by it, and by CODIGO within a person.
    d.dependentes = tabela(c.tx,
                           QStringLiteral("SELECT DE.COD_FUNCIO, DE.NOME, DE.DAT_NASC, DE.IRRF, DE.SEXO, DE.PARENTE "
                                          "FROM DEPENDENTES DE WHERE DE.COD_FUNCIO IN (") +
                               dePessoas + QStringLiteral(") ORDER BY DE.COD_FUNCIO, DE.CODIGO"),
                           todos);
    // Structures are left-joined here, although kVinculosValidos demands them all: a person needs
    // one complete bond to be chosen, yet his incomplete bonds are still listed, with the missing
    // names blank. The TCMCE record is narrowed to the lowest CODIGO, since a bond with two such
    // records would otherwise be printed twice.
    d.vinculos = tabela(
        c.tx,
        QStringLiteral(
            "SELECT VF.CD_FUNCIONA, VF.MATRICULA, VF.VINCULO, V.NOME VNOME, C.CBO, VF.ORGAO, O.NOME NORGAO, VF.CARGO, "
            "C.NOME NCARGO, VF.SETOR, S.NOME NSETOR, VF.LOTACAO, L.NOME NLOTACAO, VF.DEPARTAMENTO, D.NOME NDEPTO, "
            "VF.FONTE, FO.NOME NFONTE, VF.FUNCAO, FUN.NOME NFUNCAO, VF.LOTACAO2, L2.NOME NLOTACAO2, VF.HORAS_TRAB, "
            "VF.DAT_ADMISS, VF.DATA_DESLIG, VF.AGENCIA, VF.CONTA, FT.NUM_EXPED, FT.DATA_EXPED, FT.TIPO_EXPED, "
            "FT.NUM_AMPARO, FT.DATA_AMPARO, FT.TIPO_AMPARO, FT.DATA_PUBLI_AMPARO "
            "FROM VINCULOS_FUNCIONARIO VF LEFT JOIN VINCULOS V ON V.CODIGO = VF.VINCULO "
            "LEFT JOIN CARGOS C ON C.CODIGO = VF.CARGO LEFT JOIN ORGAO O ON O.CODIGO = VF.ORGAO "
            "LEFT JOIN SETOR S ON S.CODIGO = VF.SETOR LEFT JOIN LOTACAO L ON L.CODIGO = VF.LOTACAO "
            "LEFT JOIN DEPARTAMENTO D ON D.CODIGO = VF.DEPARTAMENTO LEFT JOIN FONTE FO ON FO.CODIGO = VF.FONTE "
            "LEFT JOIN CARGOS FUN ON FUN.CODIGO = VF.FUNCAO LEFT JOIN LOTACAO L2 ON L2.CODIGO = VF.LOTACAO2 "
            "LEFT JOIN FUNCIONARIO_TCMCE FT ON FT.CODIGO = (SELECT MIN(X.CODIGO) FROM FUNCIONARIO_TCMCE X "
            "WHERE X.MATRICULA = VF.MATRICULA AND X.CD_FUNCIONA = VF.CD_FUNCIONA) "
            "WHERE VF.MATRICULA IN (") +
            deVinculos + QStringLiteral(") ORDER BY VF.CD_FUNCIONA, VF.CODIGO"),
        todos);
    // Vacations, like the leaves after them, are keyed by the bond's MATRICULA and not by the
    // person, because they are printed under the bond they belong to.
    d.ferias = tabela(c.tx,
                      QStringLiteral("SELECT FE.MATRICULA, FE.INIAQUIS, FE.FIMAQUISI, FE.GOZOINI, FE.GOZOFIM FROM FERIAS FE "
                                     "WHERE FE.MATRICULA IN (") +
                          deVinculos + QStringLiteral(") ORDER BY FE.MATRICULA, FE.CODIGO"),
                      todos);
    d.afastamentos = tabela(c.tx,
                            QStringLiteral("SELECT A.MATRICULA, A.DATA_INICIAL, A.DATA_FINAL, A.T_AFAST, A.OBS FROM "
                                           "AFASTAMENTO A WHERE A.MATRICULA IN (") +
                                deVinculos + QStringLiteral(") ORDER BY A.MATRICULA, A.CODIGO"),
                            todos);
    // The persons do not go through tabela, so their rows, photos included, are not all copied
    // into a table beforehand.
    d.pessoas = data::cursorRelatorio(abrirConsulta(c.tx, pessoas));
    return d;
}

// Describes the pages without laying them out. The child reports keep the addresses of tables
// inside `d`, so `d` must outlive the layout of the returned report. The callbacks run during that
// layout, after this function has returned, and for that reason capture copies and not references
// to locals.
report::Report definicaoFichaFuncional(const FuncaoGeral::DbCtx& c, const DadosFichaFuncional& d,
                                       const OpcoesFichaFuncional& o)
{
    using namespace ficha_funcional_impl;
    const data::EntidadeEmUso ent = data::entidadeEmUso(c);
    const QString complemento =
        db::scalar(c.tx, QStringLiteral("SELECT FIRST 1 COMPLEMENTO FROM ENTIDADE WHERE ENT_PADRAO = 'S'")).toString().trimmed();
    // A complement follows the house number after a space, as in "Rua A, 10 Sala 2 - Cidade - CE".
    // Without one, the number is followed directly by the dash.
    const QString enderecoCabecalho =
        complemento.isEmpty()
            ? ent.endereco + ", " + ent.nrua + " - " + ent.municipio + " - " + ent.uf
            : ent.endereco + ", " + ent.nrua + " " + complemento + " - " + ent.municipio + " - " + ent.uf;
    // The state set in the system parameters decides whether the appointment data are printed at
    // all. With no row or a null value the band stays hidden.
    const db::Value uf = db::scalar(c.tx, QStringLiteral("SELECT FIRST 1 UF FROM PARAMS_SYSTEM"));
    const bool ce = !uf.isNull() && uf.toString().trimmed() == QLatin1String("CE");
    // Taken once, so that the ages and the date beside the signature refer to the same day.
    const QDate hoje = c.env.dataDeHoje();

    report::Report r;
    r.title = QStringLiteral("FICHA FUNCIONAL");
    r.page = report::PageSetup::letter(report::Orientation::Portrait).margins(12, 10, 12, 10);
    const double w = r.width();
    const Font rot = Font::arial(7, true);
    const Font val = Font::arial(7);
    // Places a label and its value side by side: the value starts where the label's width ends.
    // With x 55, label width 10 and value width 25, the label covers 55 to 65 and the value 65 to
    // 90. It overwrites the rectangle of the element passed in, which is why the helpers below
    // create theirs with an empty one.
    const auto par = [&](Band& b, const QString& rotulo, double x, double y, double wr, Element v, double wv) {
        b.add(Element::label(rotulo, QRectF(x, y, wr, 3.6)).withFont(rot));
        v.rect = QRectF(x + wr, y, wv, 3.6);
        b.add(v.withFont(val));
    };
    const auto col = [](const char* n) { return Element::column(QString::fromLatin1(n), {}); };
    const auto ex = [](report::RowFunction f) { return Element::expr(std::move(f), {}); };
    // A date column needs an expression because the cell has to pass through dataTexto. The column
    // name is captured as a QString copy, as the expression is evaluated during the layout.
    const auto dataCol = [](const char* n) {
        const QString campo = QString::fromLatin1(n);
        return Element::expr([campo](const report::DataSource& ds, int row) -> report::Value {
            return dataTexto(ds.value(row, campo));
        }, {});
    };

    // One group per person, starting on a new page. It is the group at index 0, which the heading,
    // the closing block and both child reports attached to the person refer to by number.
    // Inserting another group before it would mean changing all of those.
    report::Group pessoa;
    pessoa.name = QStringLiteral("pessoa");
    pessoa.fields = {QStringLiteral("CD_FUNCIONA")};
    pessoa.pageBreakBefore = true;
    r.groups.append(pessoa);

    // Rows start at 20 mm and advance by 4.5 mm ten times, so the last one stands at 65 and ends
    // at 68.6, inside the 78 mm of the band. A further row has to fit in what remains, or the
    // height must grow.
    Band cab(QStringLiteral("pessoa"), BandKind::GroupHeader, 78, 0);
    // The headings are centred over the width less 30 mm, which keeps them 4 mm clear of the 26 mm
    // photo at the right edge.
    cab.add(Element::label(ent.razaoSocial, QRectF(0, 0, w - 30, 5), report::Align::Center).withFont(Font::arial(10, true)));
    cab.add(Element::label(enderecoCabecalho, QRectF(0, 5.5, w - 30, 4), report::Align::Center).withFont(val));
    cab.add(Element::label(QStringLiteral("FICHA FUNCIONAL"), QRectF(0, 11, w - 30, 5), report::Align::Center)
                .withFont(Font::arial(10, true)));
    Element foto = Element::imageField(QStringLiteral("FOTO"), QRectF(w - 26, 0, 26, 30));
    // The photo is stretched to fill its 26 by 30 mm box, whatever its own proportions.
    foto.keepAspect = false;
    cab.add(foto);
    double y = 20;
    par(cab, QStringLiteral("Nº de Identificação:"), 0, y, 30, col("CD_FUNCIONA"), 20);
    par(cab, QStringLiteral("CTPS:"), 55, y, 10, col("CTPS"), 25);
    par(cab, QStringLiteral("Série:"), 95, y, 10, col("SERIE_CTPS"), 20);
    y += 4.5;
    par(cab, QStringLiteral("RG.:"), 0, y, 8, col("RG"), 25);
    par(cab, QStringLiteral("Org Emiss.:"), 35, y, 16, col("ORG_EMISSOR"), 18);
    par(cab, QStringLiteral("UF:"), 72, y, 6, col("RG_UFORGEMIS"), 8);
    par(cab, QStringLiteral("Dta. Emissão.:"), 88, y, 20, dataCol("DATA_EMISS_RG"), 20);
    y += 4.5;
    par(cab, QStringLiteral("PIS/PASEP.:"), 0, y, 17, col("PIS_PASEP"), 30);
    par(cab, QStringLiteral("CPF.:"), 55, y, 9, Element::column(QStringLiteral("CPF"), {}, QStringLiteral("999.999.999-99")), 30);
    y += 4.5;
    par(cab, QStringLiteral("Título de Eleitor:"), 0, y, 25, col("T_ELEITOR"), 28);
    par(cab, QStringLiteral("Zona Eleitoral.:"), 60, y, 22, col("ZONA_ELEITORAL"), 12);
    par(cab, QStringLiteral("Seção Eleitoral.:"), 100, y, 23, col("SECAO_ELEITORAL"), 12);
    y += 4.5;
    par(cab, QStringLiteral("Grau de Instrução:"), 0, y, 26,
        ex([](const report::DataSource& ds, int row) -> report::Value { return grauInstrucaoTexto(texto(ds, row, "GRAU_INSTRUCAO")); }),
        100);
    y += 4.5;
    par(cab, QStringLiteral("Nome:"), 0, y, 10, col("NOME"), 110);
    par(cab, QStringLiteral("Sexo:"), 130, y, 9,
        ex([](const report::DataSource& ds, int row) -> report::Value {
            return texto(ds, row, "SEXO") == QLatin1String("M") ? QStringLiteral("Masculino") : QStringLiteral("Feminino");
        }),
        25);
    y += 4.5;
    par(cab, QStringLiteral("Pai :"), 0, y, 10, col("PAI"), 80);
    par(cab, QStringLiteral("Mãe :"), 95, y, 10, col("MAE"), 80);
    y += 4.5;
    par(cab, QStringLiteral("Estado Civil:"), 0, y, 19,
        ex([](const report::DataSource& ds, int row) -> report::Value { return estadoCivilTexto(texto(ds, row, "ESTADO_CIVIL")); }),
        25);
    // Age is computed from the date of birth up to the day of printing. Without a date of birth
    // the value stays blank and not zero.
    par(cab, QStringLiteral("Idade:"), 50, y, 10,
        ex([hoje](const report::DataSource& ds, int row) -> report::Value {
            const report::Value v = ds.value(row, QStringLiteral("DATANASC"));
            const QDate* n = std::get_if<QDate>(&v);
            return n ? QString::number(FuncaoGeral::AnosCompletos(*n, hoje)) + QStringLiteral(" Anos") : QString();
        }),
        20);
    par(cab, QStringLiteral("Data de Nascimento:"), 85, y, 28,
        ex([](const report::DataSource& ds, int row) -> report::Value {
            const report::Value v = ds.value(row, QStringLiteral("DATANASC"));
            const QDate* n = std::get_if<QDate>(&v);
            return n ? FuncaoGeral::dataextenso(*n) : QString();
        }),
        60);
    y += 4.5;
    par(cab, QStringLiteral("Nacionalidade:"), 0, y, 21,
        ex([](const report::DataSource& ds, int row) -> report::Value { return nacionalidadeTexto(texto(ds, row, "NACIONALIDADE")); }),
        55);
    par(cab, QStringLiteral("Local do Nascimento:"), 80, y, 29,
        ex([](const report::DataSource& ds, int row) -> report::Value {
            return texto(ds, row, "NAT_MUNICIPIO") + QStringLiteral("-") + texto(ds, row, "NAT_UF");
        }),
        70);
    y += 4.5;
    par(cab, QStringLiteral("Residência:"), 0, y, 17,
        ex([](const report::DataSource& ds, int row) -> report::Value {
            const QString comp = texto(ds, row, "COMPLEMENTO");
            const QString fim = QStringLiteral(" - ") + texto(ds, row, "NOME_MUNICIPIO") + QStringLiteral(" - ") + texto(ds, row, "COD_UF");
            return comp.isEmpty() ? texto(ds, row, "RUA") + "," + texto(ds, row, "NRUA") + "," + texto(ds, row, "BAIRRO") + "," +
                                        texto(ds, row, "CEP") + fim
                                  : texto(ds, row, "RUA") + "," + texto(ds, row, "NRUA") + " " + comp + "," +
                                        texto(ds, row, "BAIRRO") + ",:" + texto(ds, row, "CEP") + fim;
        }),
        w - 17);
    y += 4.5;
    par(cab, QStringLiteral("Telefone:"), 0, y, 14,
        ex([](const report::DataSource& ds, int row) -> report::Value {
            return report::formatEditMask(texto(ds, row, "TELEFONE1"), QStringLiteral("(00)0000-0000;0"));
        }),
        35);
    par(cab, QStringLiteral("email:"), 55, y, 10, col("EMAIL"), 100);
    r.addBand(cab);

    // Dependants, then bonds, right after the person's heading.
    report::ChildReport dep;
    dep.name = QStringLiteral("dependentes");
    // A pointer, not a copy: the table belongs to the DadosFichaFuncional handed in.
    dep.data = &d.dependentes;
    dep.masterFields = {QStringLiteral("CD_FUNCIONA")};
    dep.childFields = {QStringLiteral("COD_FUNCIO")};
    // Attaches the list to the person's group and prints it after the heading. The bonds are
    // attached in the same way, so the order in which the two are appended to the report puts
    // dependants first.
    dep.attachGroup = 0;
    dep.afterHeader = true;
    Band dh(QStringLiteral("dependentesTitulo"), BandKind::ChildHeader, 6);
    dh.add(Element::label(QStringLiteral("Dependentes:"), QRectF(0, 1, 60, 4)).withFont(Font::arial(8, true)));
    dh.add(Element::hline(0, 5.5, w));
    dep.bands.append(dh);
    // A dependant takes two detail bands of 4.5 mm: this line and the kinship below it. The line
    // is tightly packed: the IRRF value ends at 138 + 8 + 7 = 153, exactly where the label for sex
    // begins, so widening a field means moving those to its right.
    Band dd(QStringLiteral("dependente"), BandKind::ChildDetail, 4.5);
    par(dd, QStringLiteral("Nome:"), 0, 0.4, 9, col("NOME"), 60);
    par(dd, QStringLiteral("Data de Nascimento:"), 70, 0.4, 27, dataCol("DAT_NASC"), 16);
    par(dd, QStringLiteral("Idade:"), 114, 0.4, 9,
        ex([hoje](const report::DataSource& ds, int row) -> report::Value {
            const report::Value v = ds.value(row, QStringLiteral("DAT_NASC"));
            const QDate* n = std::get_if<QDate>(&v);
            return n ? QString::number(FuncaoGeral::AnosCompletos(*n, hoje)) + QStringLiteral(" Anos") : QString();
        }),
        14);
    par(dd, QStringLiteral("IRRF:"), 138, 0.4, 8,
        ex([](const report::DataSource& ds, int row) -> report::Value {
            return texto(ds, row, "IRRF") == QLatin1String("S") ? QStringLiteral("Sim") : QStringLiteral("Não");
        }),
        7);
    par(dd, QStringLiteral("Sexo:"), 153, 0.4, 8,
        ex([](const report::DataSource& ds, int row) -> report::Value {
            return texto(ds, row, "SEXO") == QLatin1String("M") ? QStringLiteral("Masculino") : QStringLiteral("Feminino");
        }),
        15);
    dep.bands.append(dd);
    Band dp(QStringLiteral("parentesco"), BandKind::ChildDetail, 4.5);
    par(dp, QStringLiteral("Parentesco:"), 9, 0, 17, col("PARENTE"), 60);
    dep.bands.append(dp);
    r.children.append(dep);

    // The bonds are matched to the person, and the vacations and leaves are nested inside this
    // child report. It is copied when appended to the report, so its bands and its own children
    // have to be complete before that.
    report::ChildReport vin;
    vin.name = QStringLiteral("vinculos");
    vin.data = &d.vinculos;
    vin.masterFields = {QStringLiteral("CD_FUNCIONA")};
    vin.childFields = {QStringLiteral("CD_FUNCIONA")};
    vin.attachGroup = 0;
    vin.afterHeader = true;
    Band vh(QStringLiteral("vinculosTitulo"), BandKind::ChildHeader, 7);
    vh.add(Element::label(QStringLiteral("Vínculos do Funcionário:"), QRectF(0, 2, 80, 4)).withFont(Font::arial(8, true)));
    vin.bands.append(vh);
    // Joins a code and its name, so that 12 and SAUDE print as "12-SAUDE". The two column names
    // are captured as copies because the expression outlives this function.
    const auto codNome = [&](const char* codigo, const char* nome) {
        const QString cc = QString::fromLatin1(codigo), nn = QString::fromLatin1(nome);
        return Element::expr([cc, nn](const report::DataSource& ds, int row) -> report::Value {
            return report::keyText(ds.value(row, cc)).trimmed() + QStringLiteral("-") + report::keyText(ds.value(row, nn)).trimmed();
        }, {});
    };
    Band vb(QStringLiteral("vinculo"), BandKind::ChildDetail, 28);
    vb.add(Element::hline(0, 0.5, w));
    // The row position is reused from the heading and restarts for this band. Five steps of 4.2 mm
    // bring the last row to 22.5, ending at 26.1 within the 28 mm height.
    y = 1.5;
    par(vb, QStringLiteral("Matrícula:"), 0, y, 15, col("MATRICULA"), 20);
    par(vb, QStringLiteral("Vínculo:"), 40, y, 12, codNome("VINCULO", "VNOME"), 50);
    par(vb, QStringLiteral("CBO:"), 110, y, 8, col("CBO"), 20);
    y += 4.2;
    par(vb, QStringLiteral("Órgão:"), 0, y, 10, codNome("ORGAO", "NORGAO"), 80);
    par(vb, QStringLiteral("Cargo:"), 95, y, 10, codNome("CARGO", "NCARGO"), 80);
    y += 4.2;
    par(vb, QStringLiteral("Setor:"), 0, y, 10, codNome("SETOR", "NSETOR"), 80);
    par(vb, QStringLiteral("Lotação:"), 95, y, 12, codNome("LOTACAO", "NLOTACAO"), 78);
    y += 4.2;
    par(vb, QStringLiteral("Departamento:"), 0, y, 20, codNome("DEPARTAMENTO", "NDEPTO"), 70);
    par(vb, QStringLiteral("Fonte:"), 95, y, 10, codNome("FONTE", "NFONTE"), 80);
    y += 4.2;
    par(vb, QStringLiteral("C COMIS:"), 0, y, 13, codNome("FUNCAO", "NFUNCAO"), 77);
    // Written out instead of using codNome, so that a bond with no second lotação prints nothing
    // rather than a lone dash.
    par(vb, QStringLiteral("Lotação 2:"), 95, y, 15,
        ex([](const report::DataSource& ds, int row) -> report::Value {
            const QString cod = texto(ds, row, "LOTACAO2");
            return cod.isEmpty() ? QString() : cod + QStringLiteral("-") + texto(ds, row, "NLOTACAO2");
        }),
        75);
    y += 4.2;
    par(vb, QStringLiteral("Carga Horária:"), 0, y, 20,
        ex([](const report::DataSource& ds, int row) -> report::Value { return texto(ds, row, "HORAS_TRAB") + QStringLiteral(" horas"); }),
        20);
    par(vb, QStringLiteral("Data de Admissão:"), 45, y, 25, dataCol("DAT_ADMISS"), 18);
    par(vb, QStringLiteral("Data de Demissão:"), 92, y, 25, dataCol("DATA_DESLIG"), 18);
    par(vb, QStringLiteral("Agência/Conta:"), 138, y, 21,
        ex([](const report::DataSource& ds, int row) -> report::Value {
            return texto(ds, row, "AGENCIA") + QStringLiteral("/") + texto(ds, row, "CONTA");
        }),
        32);
    vin.bands.append(vb);
    Band tcm(QStringLiteral("tcmce"), BandKind::ChildDetail, 18);
    // Decided once for the whole report. In a CE installation the band is printed even for a bond
    // with no TCMCE record; the left join then leaves its values blank.
    tcm.visible = ce;
    tcm.add(Element::label(QStringLiteral("Dados do Expediente de Nomeação"), QRectF(0, 0.5, 80, 4)).withFont(rot));
    par(tcm, QStringLiteral("Número:"), 0, 4.5, 12, col("NUM_EXPED"), 30);
    par(tcm, QStringLiteral("Data:"), 45, 4.5, 9, dataCol("DATA_EXPED"), 20);
    par(tcm, QStringLiteral("Tipo:"), 78, 4.5, 9,
        ex([](const report::DataSource& ds, int row) -> report::Value {
            return decodifica(texto(ds, row, "TIPO_EXPED"), {{"A", "ATO"}, {"D", "DECRETO"}, {"P", "PORTARIA"}, {"C", "CONTRATO"}});
        }),
        25);
    tcm.add(Element::label(QStringLiteral("Dados do Amparo Legal do Exped. de Nomeação"), QRectF(0, 9, 80, 4)).withFont(rot));
    par(tcm, QStringLiteral("Número:"), 0, 13, 12, col("NUM_AMPARO"), 30);
    par(tcm, QStringLiteral("Data:"), 45, 13, 9, dataCol("DATA_AMPARO"), 20);
    par(tcm, QStringLiteral("Tipo:"), 78, 13, 9,
        ex([](const report::DataSource& ds, int row) -> report::Value {
            return decodifica(texto(ds, row, "TIPO_AMPARO"), {{"J", "DECISÃO JUDICIAL"},
                                                              {"M", "LEI MUNICIPAL"},
                                                              {"E", "LEI ESTADUAL"},
                                                              {"F", "LEI FEDERAL"},
                                                              {"G", "CLT"},
                                                              {"C", "CONSTITUIÇÃO FEDERAL"}});
        }),
        40);
    par(tcm, QStringLiteral("Data Publicação:"), 130, 13, 23, dataCol("DATA_PUBLI_AMPARO"), 20);
    vin.bands.append(tcm);

    // Under each bond its vacations and its leaves. On request each list starts a
    // new page; after a vacation list has done so, the leave list of the same
    // person follows on that page.
    auto feriasNaPessoa = std::make_shared<bool>(false);
    // The flag is cleared as each person's group begins, so the vacations of one person cannot
    // suppress the page break before the leaves of the next. It is held by a shared pointer
    // because the three callbacks that use it run after this function has ended.
    r.groups[0].beforePrint = [feriasNaPessoa](report::PrintContext&) { *feriasNaPessoa = false; };
    report::ChildReport fer;
    fer.name = QStringLiteral("ferias");
    fer.data = &d.ferias;
    // The parent here is the bond, so both column names refer to the row of `vinculos` being
    // printed.
    fer.masterFields = {QStringLiteral("MATRICULA")};
    fer.childFields = {QStringLiteral("MATRICULA")};
    fer.visible = !o.semFerias;
    Band fh(QStringLiteral("feriasTitulo"), BandKind::ChildHeader, 9);
    // This break is fixed for the whole run: with the option on, the vacation list of a second
    // bond starts a new page as well.
    fh.pageBreakBefore = o.feriasOutraPagina;
    fh.add(Element::label(QStringLiteral("Férias:"), QRectF(0, 0.5, 40, 4)).withFont(rot));
    const QStringList colunasFerias = {"Início P/Aquisitivo", "Fim P/Aquisitivo", "Início P/Gozo", "Fim P/Gozo"};
    for (int i = 0; i < 4; ++i)
        fh.add(Element::label(colunasFerias[i], QRectF(10 + i * 40, 4.5, 38, 4)).withFont(rot));
    // Records that a vacation list has been started for this person. It is set even when the new
    // page option is off, which does no harm, as the leave list checks that option too.
    fh.beforePrint = [feriasNaPessoa](report::PrintContext&) { *feriasNaPessoa = true; };
    fer.bands.append(fh);
    Band fd(QStringLiteral("feriasLinha"), BandKind::ChildDetail, 4);
    // The order has to follow that of the headings above. Both loops place column i at 10 + i *
    // 40, that is at 10, 50, 90 and 130 mm, so heading and value stay aligned.
    const char* camposFerias[] = {"INIAQUIS", "FIMAQUISI", "GOZOINI", "GOZOFIM"};
    for (int i = 0; i < 4; ++i) {
        Element e = dataCol(camposFerias[i]);
        e.rect = QRectF(10 + i * 40, 0.2, 38, 3.6);
        fd.add(e.withFont(val));
    }
    fer.bands.append(fd);
    vin.children.push_back(fer);

    report::ChildReport afa;
    afa.name = QStringLiteral("afastamentos");
    afa.data = &d.afastamentos;
    afa.masterFields = {QStringLiteral("MATRICULA")};
    afa.childFields = {QStringLiteral("MATRICULA")};
    Band ah(QStringLiteral("afastamentosTitulo"), BandKind::ChildHeader, 9);
    // A starting value; the callback below sets it again when the heading is printed.
    ah.pageBreakBefore = o.feriasOutraPagina;
    ah.add(Element::label(QStringLiteral("Afastamentos:"), QRectF(0, 0.5, 40, 4)).withFont(rot));
    const QStringList colunasAfast = {"Data Inicial", "Data Final", "Motivo", "OBS"};
    // Left edges of the four columns, shared by the headings and the values so that they stay in
    // line.
    const double xa[] = {10, 40, 70, 130};
    for (int i = 0; i < 4; ++i)
        ah.add(Element::label(colunasAfast[i], QRectF(xa[i], 4.5, 30, 4)).withFont(rot));
    // Copied out of the options because the callback runs later, when the reference `o` may no
    // longer be valid.
    const bool outraPagina = o.feriasOutraPagina;
    // The break can be decided only at print time, since it depends on what came before. With the
    // option on, a person with vacations gets his leaves on the page the vacations opened, while a
    // person without them gets a new page here. The flag lasts for the whole person, so vacations
    // under a first bond also keep the leaves of a second bond from breaking.
    ah.beforePrint = [feriasNaPessoa, outraPagina](report::PrintContext& ctx) {
        ctx.band->pageBreakBefore = outraPagina && !*feriasNaPessoa;
    };
    afa.bands.append(ah);
    Band ad(QStringLiteral("afastamentoLinha"), BandKind::ChildDetail, 4);
    for (const auto& [i, e] : {std::pair{0, dataCol("DATA_INICIAL")}, std::pair{1, dataCol("DATA_FINAL")},
                              std::pair{2, col("T_AFAST")}, std::pair{3, col("OBS")}}) {
        Element el = e;
        // Dates are 28 mm wide, the reason and the note 58 mm. The reason thus runs from 70 to 128
        // and the note from 130 to 188.
        el.rect = QRectF(xa[i], 0.2, i == 2 ? 58 : 28 + (i == 3 ? 30 : 0), 3.6);
        ad.add(el.withFont(val));
    }
    afa.bands.append(ad);
    // The leaves come after the vacations in the child list, and the page break logic relies on
    // that order: the flag must be set before the heading of the leaves reads it.
    vin.children.push_back(afa);
    r.children.append(vin);

    // Has no height and no elements, as the person's data stand in the group heading and in the
    // child reports.
    Band det(QStringLiteral("pessoaFim"), BandKind::Detail, 0);
    r.addBand(det);

    // The closing block of each person: declaration, signature, place and date, bar code.
    Band fim(QStringLiteral("encerramento"), BandKind::GroupFooter, 52, 0);
    // The block appears if either part is requested, and each element then follows its own option.
    // Positions are fixed, so with the bar code alone the space above it stays empty.
    fim.visible = o.codigoBarras || o.assinatura;
    Element decl = Element::memo(
        QStringLiteral("  Ao assinar abaixo, atesto que as informações contidas neste formulário são verdadeiras. Sou o único "
                       "responsável pela fidelidade das informações. Estou ciente de que estarei sujeito a penalidades, caso "
                       "as informações não confiram com a realidade."),
        QRectF(0, 3, w, 12));
    decl.visible = o.assinatura;
    fim.add(decl.withFont(Font::arial(8)));
    Element ass = Element::label(QStringLiteral("Ass. Empregado.:___________________________________________"),
                                 QRectF(0, 20, w, 4.5));
    ass.visible = o.assinatura;
    fim.add(ass.withFont(Font::arial(8)));
    Element local = Element::label(ent.municipio + QStringLiteral(" - ") + ent.uf + QStringLiteral(",") +
                                       FuncaoGeral::dataextenso(hoje),
                                   QRectF(0, 27, w, 4.5));
    local.visible = o.assinatura;
    fim.add(local.withFont(Font::arial(8)));
    // The column name is empty because the content comes from the function, which combines name
    // and CPF through textoCodigoBarras.
    Element barras = Element::barcode(report::Symbology::Code128A, QString(), QRectF(0, 35, w, 12), 0.3,
                                      [](const report::DataSource& ds, int row) -> report::Value {
                                          return textoCodigoBarras(texto(ds, row, "NOME"), texto(ds, row, "CPF"));
                                      });
    barras.visible = o.codigoBarras;
    fim.add(barras);
    r.addBand(fim);

    Band pf(QStringLiteral("rodape"), BandKind::PageFooter, 10);
    pf.add(Element::hline(0, 0.5, w));
    pf.add(Element::label(ent.razaoSocial + QStringLiteral("   CNPJ: ") +
                              report::formatEditMask(ent.inscricao, QStringLiteral("00.000.000/0000-00")),
                          QRectF(0, 1, w, 3.6), report::Align::Center)
               .withFont(val));
    pf.add(Element::label(ent.linhaEndereco(), QRectF(0, 5, w, 3.6), report::Align::Center).withFont(val));
    r.addBand(pf);
    return r;
}

// Records the activity, reads the data and lays the report out. Since the activity goes first, it
// is also recorded by a caller that has not checked whether the selection is empty.
report::Document documentoFichaFuncional(const FuncaoGeral::DbCtx& c, const EscolhaFichaFuncional& e,
                                         const OpcoesFichaFuncional& o, const QString& usuario,
                                         report::PageStorage storage)
{
    FuncaoGeral::addatividade(c.tx, usuario, QStringLiteral("EMISSAO"), QStringLiteral("FICHAFUNC"), c.env.dataDeHoje());
    // Kept in a local until layout returns, because the definition points to its child tables and
    // the persons are read from its cursor.
    const DadosFichaFuncional d = lerFichaFuncional(c, e);
    return report::layout(definicaoFichaFuncional(c, d, o), d.pessoas, nullptr, storage);
}

// ----------------------------------------------------------------- form

TFrmFiltroRptFichaFuncional::TFrmFiltroRptFichaFuncional(ui::FiltroBaseContext context, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    setObjectName(QStringLiteral("FrmFiltroRptFichaFuncional"));
    setWindowTitle(QStringLiteral("Ficha Funcional"));
    // Replaces the base form's sort options. The digit at the start of each item is what
    // consultaPessoasFicha tests, so items may be reworded but must keep their digit.
    CBBORDEM->clear();
    CBBORDEM->addItems({QStringLiteral("1 - Nome"), QStringLiteral("2 - Matrícula"), QStringLiteral("3 - Admissão"),
                        QStringLiteral("4 - Nr. Contrato")});
    // Nothing is selected at first, which gives an empty sort text and therefore the order by
    // name.
    CBBORDEM->setCurrentIndex(-1);

    QWidget* area = areaPropria();
    auto* g = new QGridLayout(area);
    g->setContentsMargins(0, 0, 0, 0);
    g->setVerticalSpacing(2);
    auto* linha = new QHBoxLayout;
    auto* lBanco = new QLabel(QStringLiteral("Ban&co"), area);
    EBanco = new QLineEdit(area);
    EBanco->setObjectName(QStringLiteral("EBanco"));
    EBanco->setMaxLength(3);
    EBanco->setMaximumWidth(50);
    // The buddy makes the label's mnemonic, Alt+C, move the focus to the bank field.
    lBanco->setBuddy(EBanco);
    linha->addWidget(lBanco);
    linha->addWidget(EBanco);
    auto* nasc = new QGroupBox(QStringLiteral(" Mês de nascimento "), area);
    auto* ln = new QHBoxLayout(nasc);
    ln->setContentsMargins(4, 0, 4, 0);
    CBBMES_NASC = new QComboBox(nasc);
    CBBMES_NASC->setObjectName(QStringLiteral("CBBMES_NASC"));
    // Items run from 01 to 12 in order, and escolha takes the month from the position in the list,
    // so nothing may be inserted before January.
    for (int m = 1; m <= 12; ++m)
        CBBMES_NASC->addItem(QStringLiteral("%1 - %2").arg(m, 2, 10, QLatin1Char('0')).arg(FuncaoGeral::mes_extenso(QString::number(m))));
    CBBMES_NASC->setCurrentIndex(-1);
    ln->addWidget(CBBMES_NASC);
    linha->addWidget(nasc);
    // Builds one labelled pair of date fields and hands the widgets back through the two pointer
    // references, which are the form's own members.
    const auto periodo = [&](const QString& titulo, const char* ni, const char* nf, QDateEdit*& ini, QDateEdit*& fim) {
        auto* box = new QGroupBox(titulo, area);
        auto* l = new QHBoxLayout(box);
        l->setContentsMargins(4, 0, 4, 0);
        const auto data = [&](const QString& rotulo, const char* nome) {
            l->addWidget(new QLabel(rotulo, box));
            auto* d = new QDateEdit(box);
            d->setObjectName(QString::fromLatin1(nome));
            d->setCalendarPopup(true);
            d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
            d->setSpecialValueText(QStringLiteral("  /  /    "));
            // A QDateEdit cannot be empty, so its minimum date stands for "not filled in": at that
            // value Qt shows the special text instead of the date. escolha compares with the same
            // minimum, and 01/01/1900 is therefore not available as a real date.
            d->setMinimumDate(QDate(1900, 1, 1));
            d->setDate(d->minimumDate());
            l->addWidget(d);
            return d;
        };
        ini = data(QStringLiteral("Início"), ni);
        fim = data(QStringLiteral("Fim"), nf);
        linha->addWidget(box);
    };
    periodo(QStringLiteral(" Período de Admissão "), "DEINIADM", "DEFIMADM", DEINIADM, DEFIMADM);
    periodo(QStringLiteral(" Período de Desligamento "), "DeDemiIni", "DeDemiFim", DeDemiIni, DeDemiFim);
    linha->addStretch();
    g->addLayout(linha, 0, 0, 1, 4);

    // Each pair gets its own group box because radio buttons exclude one another among siblings of
    // the same parent; in a shared parent, choosing one option would clear all the other pairs.
    // Both start unchecked, meaning no restriction. The first button passed becomes
    // ParRadio::Primeiro in escolha.
    const auto parRadio = [&](const QString& a, const char* na, const QString& b, const char* nb, QRadioButton*& ra,
                              QRadioButton*& rb, int row, int col) {
        auto* box = new QGroupBox(area);
        auto* l = new QHBoxLayout(box);
        l->setContentsMargins(4, 0, 4, 0);
        ra = new QRadioButton(a, box);
        ra->setObjectName(QString::fromLatin1(na));
        rb = new QRadioButton(b, box);
        rb->setObjectName(QString::fromLatin1(nb));
        l->addWidget(ra);
        l->addWidget(rb);
        g->addWidget(box, row, col);
    };
    parRadio(QStringLiteral("Desconta INSS"), "RBDescINSS", QStringLiteral("Não Desconta INSS"), "RBNotDescINSS", RBDescINSS,
             RBNotDescINSS, 1, 0);
    parRadio(QStringLiteral("Processa"), "RbProcessa", QStringLiteral("Não Processa"), "RbNProcessa", RbProcessa, RbNProcessa, 1, 1);
    parRadio(QStringLiteral("Desconta IRRF"), "RBDescIRRF", QStringLiteral("Não Desconta IRRF"), "RBNotDescIRRF", RBDescIRRF,
             RBNotDescIRRF, 1, 2);
    parRadio(QStringLiteral("Aposentado"), "RBAposentado", QStringLiteral("Não Aposentado"), "RBNotAposentado", RBAposentado,
             RBNotAposentado, 1, 3);
    parRadio(QStringLiteral("Calcula SF"), "RBCalculaSF", QStringLiteral("Não Calcula SF"), "RBNotCalculaSF", RBCalculaSF,
             RBNotCalculaSF, 2, 0);
    parRadio(QStringLiteral("Com Conta"), "RBComConta", QStringLiteral("Sem Conta"), "RbNotComConta", RBComConta, RbNotComConta, 2, 1);
    parRadio(QStringLiteral("Ativo"), "RBAtivo", QStringLiteral("Inativo"), "RBINativo", RBAtivo, RBINativo, 2, 2);
    const auto caixa = [&](const QString& texto, const char* nome, int row, int col) {
        auto* c = new QCheckBox(texto, area);
        c->setObjectName(QString::fromLatin1(nome));
        g->addWidget(c, row, col, 1, col == 0 ? 2 : 2);
        return c;
    };
    CBFeriasAfastVerso = caixa(QStringLiteral("Imprimir Férias e Afastamento em outra página"), "CBFeriasAfastVerso", 3, 0);
    CBCodBarras = caixa(QStringLiteral("Imprimir código de Barras"), "CBCodBarras", 3, 2);
    CBExibirAss = caixa(QStringLiteral("Imprimir Assinatura"), "CBExibirAss", 4, 0);
    CBNaoEmitirDadosDeFerias = caixa(QStringLiteral("Não emitir dados de Férias"), "CBNaoEmitirDadosDeFerias", 4, 2);
    cbFuncFoto = caixa(QStringLiteral("Apenas funcionários com foto"), "cbFuncFoto", 2, 3);

    // The display step is held as a callable that BTNOKClick invokes with the finished document.
    // By default it opens a modal preview, and exec returns when that is closed, so the document
    // reference stays valid throughout.
    mostrarDocumento = [this](const report::Document& doc) {
        report::PreviewDialog preview(doc, this);
        preview.exec();
    };
}

// Reads the form into plain values, so that the statements and the report are built without
// touching the widgets.
EscolhaFichaFuncional TFrmFiltroRptFichaFuncional::escolha() const
{
    // Neither button checked gives Nenhum, which leaves the criterion out of the selection.
    const auto par = [](const QRadioButton* a, const QRadioButton* b) {
        return a->isChecked() ? ParRadio::Primeiro : b->isChecked() ? ParRadio::Segundo : ParRadio::Nenhum;
    };
    const auto vazio = [](const QDateEdit* d) { return d->date() == d->minimumDate(); };
    EscolhaFichaFuncional e;
    e.base = escolhas();
    e.banco = EBanco->text().trimmed();
    // The position counts from zero, so January at 0 becomes 1; with nothing selected the month is
    // 0.
    e.mesNascimento = CBBMES_NASC->currentIndex() >= 0 ? CBBMES_NASC->currentIndex() + 1 : 0;
    // A range counts only when both ends are filled. With just a start date typed, the fields in
    // `e` keep their defaults; the dismissal range below follows the same rule.
    if (!vazio(DEINIADM) && !vazio(DEFIMADM)) {
        e.admissaoIni = DEINIADM->date();
        e.admissaoFim = DEFIMADM->date();
    }
    if (!vazio(DeDemiIni) && !vazio(DeDemiFim)) {
        e.desligIni = DeDemiIni->date();
        e.desligFim = DeDemiFim->date();
    }
    e.processa = par(RbProcessa, RbNProcessa);
    e.descontaInss = par(RBDescINSS, RBNotDescINSS);
    e.descontaIrrf = par(RBDescIRRF, RBNotDescIRRF);
    e.aposentado = par(RBAposentado, RBNotAposentado);
    e.calculaSF = par(RBCalculaSF, RBNotCalculaSF);
    e.comConta = par(RBComConta, RbNotComConta);
    e.ativo = par(RBAtivo, RBINativo);
    e.apenasComFoto = cbFuncFoto->isChecked();
    e.ordem = CBBORDEM->currentText();
    return e;
}

// The values are matched to the members by position. All four are booleans, so a changed order
// would still compile and would silently swap the options.
OpcoesFichaFuncional TFrmFiltroRptFichaFuncional::opcoes() const
{
    return {CBFeriasAfastVerso->isChecked(), CBCodBarras->isChecked(), CBExibirAss->isChecked(),
            CBNaoEmitirDadosDeFerias->isChecked()};
}

// Runs the base form's handling first; anything it throws ends the click before the choices are
// read. After that the order is check, history row, document, so an empty selection leaves no
// trace in the history.
void TFrmFiltroRptFichaFuncional::BTNOKClick()
{
    ui::TFrmFiltroBase::BTNOKClick();
    const EscolhaFichaFuncional e = escolha();
    FuncaoGeral::DbCtx c = db();
    try {
        // Runs the person statement just to see whether it gives a first row. The query is gone at
        // the end of the try block, and lerFichaFuncional later opens the same statement again for
        // the report.
        db::Query q = abrirConsulta(c.tx, consultaPessoasFicha(e));
        if (!q.next()) {
            mensagem(ficha_funcional_impl::kConsultaVazia);
            return;
        }
    } catch (const data::FiltroBaseErro& x) {
        // The user sees the message, and Abort then ends the action. The handler covers this check
        // alone; an error raised while the document is built goes on to the caller.
        aviso(x.message());
        throw data::Abort();
    }
    // Read once, so that the time written in the description and the one stored with the history
    // row are the same.
    const QDateTime agora = QDateTime::currentDateTime();
    // The history row: the typed person's first bond, the numbered organ and sector as typed.
    const QString metadados = metadadosFicha(c.tx, *this);
    QString operacao = QStringLiteral("Emissão de Ficha Funcional. Data: ") + agora.date().toString(QStringLiteral("dd/MM/yyyy")) +
                       QStringLiteral(" Hora: ") + agora.time().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(". Ano: ") +
                       e.base.ano + QStringLiteral(" Mês: ") + e.base.mes + QStringLiteral(" Tipo de folha: ") +
                       e.base.tipoFolha;
    // Adds the form's filter fields to the description, which so far names the moment, the period
    // and the payroll type.
    operacao += camposFicha(*this);
    FuncaoGeral::preencheHistoricoRegistros(c.tx, usuario, metadados, EAno->text().trimmed(), CBMes_ref->currentText().left(2),
                                            operacao, QString(), agora.time(), agora.date());
    // The choices read at the start are used again here, so the document follows the same
    // selection that was checked and described in the history.
    mostrarDocumento(documentoFichaFuncional(c, e, opcoes(), usuario, report::PageStorage::TemporaryFile));
}

} // namespace reports_employees
