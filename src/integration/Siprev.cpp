/*
 * Writes the Siprev XML files, one per call of gerar: servants, dependants, organs, careers, posts
 * and the two histories of the bonds. gerar opens the file with the entity as its first element,
 * hands it to the chosen file's function and commits once that function has returned. The register
 * files go from their queries to elements directly or through small lists. The histories pass
 * through lerHistorico first, which merges pay rows, persons and bonds and leaves the lines in a
 * temporary sequence. The merges and CortePeriodos keep state from row to row, so they hold only
 * while records come in the sorted order.
 */
#include "integration/Siprev.h"

#include "data/CollateBr.h"
#include "data/FuncaoGeral.h"
#include "data/OrdemBanco.h"
#include "platform/system/BytesRegistro.h"
#include "platform/system/OrdenacaoExterna.h"
#include "platform/system/RegistrosTemporarios.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <stdexcept>

namespace integration::siprev {

// The list is built at the first call and lives until the program ends, so a caller may keep the
// reference.
const std::vector<Arquivo>& arquivos()
{
    static const std::vector<Arquivo> todos = {Arquivo::Servidores, Arquivo::Dependentes, Arquivo::Orgaos,
        Arquivo::Carreiras, Arquivo::Cargos, Arquivo::HistoricoFuncional, Arquivo::HistoricosFinanceiros};
    return todos;
}

// gerar joins this name to the chosen folder; a value outside the enumeration falls through the
// switch and gives an empty name.
QString nomeArquivo(Arquivo a)
{
    switch (a) {
    case Arquivo::Servidores: return QStringLiteral("Servidores.xml");
    case Arquivo::Dependentes: return QStringLiteral("Dependentes.xml");
    case Arquivo::Orgaos: return QStringLiteral("Orgaos.xml");
    case Arquivo::Carreiras: return QStringLiteral("Carreiras.xml");
    case Arquivo::Cargos: return QStringLiteral("Cargos.xml");
    case Arquivo::HistoricoFuncional: return QStringLiteral("HistoricoFuncional.xml");
    case Arquivo::HistoricosFinanceiros: return QStringLiteral("HistoricosFinanceiros.xml");
    }
    return {};
}

// Each text ends in a blank because Progresso appends the count straight after it, as in "Registro
// 3 de 120".
QString textoProgresso(Arquivo a)
{
    switch (a) {
    case Arquivo::Servidores: return QStringLiteral("Gerando arquivo de Servidores: Registro ");
    case Arquivo::Dependentes: return QStringLiteral("Gerando arquivo de Dependentes: Registro ");
    case Arquivo::Orgaos: return QStringLiteral("Gerando arquivo de Órgãos: Registro ");
    case Arquivo::Carreiras: return QStringLiteral("Gerando arquivo de Carreiras: Registro ");
    case Arquivo::Cargos: return QStringLiteral("Gerando arquivo de Cargos: Registro ");
    case Arquivo::HistoricoFuncional: return QStringLiteral("Gerando arquivo de Históricos Funcionais: Registro ");
    case Arquivo::HistoricosFinanceiros:
        return QStringLiteral("Gerando arquivo de Históricos financeiros: Registro ");
    }
    return {};
}

// Takes the folder out of a file's path: "C:/envio/a.xml" gives "C:/envio", and a bare "a.xml"
// gives ".". A path that is empty or only blanks gives raiz.
QString pastaArquivos(const QString& feArquivo, const QString& raiz)
{
    if (feArquivo.trimmed().isEmpty())
        return raiz;
    return QFileInfo(feArquivo).path();
}

// An invalid date, which is what dataDe makes of a null column, gives a fixed day and not a blank.
// A caller that wants the attribute left out must test the date first, as servidor does.
QString data(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QStringLiteral("1899-12-30");
}

// The code is the two digits that open the text, written without the leading zero: "07 - ..."
// gives "7". A text that does not open with two digits, or a number outside 1 to 11, gives "99"; a
// lone "7" therefore gives "99" too.
QString escolaridade(const QString& g)
{
    const QString dois = g.left(2);
    if (dois.size() == 2 && dois.at(0).isDigit() && dois.at(1).isDigit()) {
        const int n = dois.toInt();
        if (n >= 1 && n <= 11)
            return QString::number(n);
    }
    return QStringLiteral("99");
}

// Looks at the first letter only, and only in upper case: "C" and "CASADO" both give "2", "c"
// gives nothing. With no value the caller leaves the attribute out instead of writing a blank.
std::optional<QString> estadoCivil(const QString& estado)
{
    if (estado.isEmpty())
        return std::nullopt;
    switch (estado.at(0).unicode()) {
    case 'S': return QStringLiteral("1");
    case 'C': return QStringLiteral("2");
    case 'V': return QStringLiteral("3");
    case 'J': return QStringLiteral("4");
    case 'D': return QStringLiteral("5");
    case 'E': return QStringLiteral("6");
    default: return std::nullopt;
    }
}

// Renumbers the payroll's kinds 1 to 5 and passes 6 to 12 and 99 unchanged. The text is read as a
// number, so "01" and " 1 " both give "3"; a text that is no number, or a number outside the list,
// gives no value and the attribute is left out.
std::optional<QString> tipoDependencia(const QString& tipoDep)
{
    bool ok = false;
    const int n = tipoDep.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    switch (n) {
    case 1: return QStringLiteral("3");
    case 2: return QStringLiteral("5");
    case 3: return QStringLiteral("1");
    case 4: return QStringLiteral("2");
    case 5: return QStringLiteral("4");
    case 6: case 7: case 8: case 9: case 10: case 11: case 12: case 99: return QString::number(n);
    default: return std::nullopt;
    }
}

std::optional<QDate> CortePeriodos::linha(const QString& matricula, const QDate& admissao, const QString& ano,
                                          const QString& mes, const QString& orgao)
{
    if (m_inicio || matricula != m_matricula) {
        m_inicio = false;
        m_matricula = matricula;
        m_mes = mes;
        m_orgao = orgao;
        return admissao;
    }
    // The kept month and organ move only at a cut, so the comparison is with the line that opened
    // the period and not with the line just before. Another organ within the month of the cut
    // opens nothing.
    if (mes != m_mes && orgao != m_orgao) {
        m_mes = mes;
        m_orgao = orgao;
        return QDate(ano.toInt(), mes.toInt(), 1);
    }
    return std::nullopt;
}

namespace {
namespace siprev_impl {

using Params = std::vector<std::pair<QString, db::Value>>;
using textfile::XmlElement;

QString plano(const db::Value& v) { return maiusculasSemAcento(v.toString()); }
QString digitos(const db::Value& v) { return FuncaoGeral::ExtraiNumeros(v.toString()); }
QString texto(const db::Value& v) { return v.toString(); }
// A null column becomes the invalid date, so it comes out as data()'s fixed day and not as a
// blank.
QString dataDe(const db::Value& v) { return data(v.isNull() ? QDate() : v.toDate()); }

// Binds by name, executes, and hands the query back before its first row: callers must call next()
// before they read a value.
db::Query abrir(db::Transaction& tx, const QString& sql, const Params& p)
{
    db::Query q(tx, sql);
    for (const auto& [n, v] : p)
        q.bind(n, v);
    q.execute();
    return q;
}

// Counts by wrapping the query in a derived table. Callers pass the text without its ORDER BY,
// which they append only for the reading, and the same parameters, so the total covers the rows
// the loop is going to pass.
int contar(db::Transaction& tx, const QString& sql, const Params& p)
{
    db::Query q = abrir(tx, QStringLiteral("SELECT COUNT(*) FROM (") + sql + u')', p);
    return q.next() ? int(q.value(0).toInt()) : 0;
}

// The file with its root and the entity, written as the records pass.
class Arquivo
{
public:
    // Opening the file already writes the root and the entity, so each record written afterwards
    // follows them. It runs a query of its own, before any of the record queries.
    Arquivo(db::Transaction& tx, const QString& caminho)
        : m_w(caminho, QStringLiteral("ns2:siprev"), {{QStringLiteral("xmlns:ns2"), QString::fromUtf16(kNamespace)}})
    {
        XmlElement ente(QStringLiteral("ente"));
        db::Query q = abrir(tx, QStringLiteral("select * from entidade where ent_padrao = 'S' "), {});
        // With no standard entity the element is still written, with both attributes blank; if
        // several rows are marked, only the first one read counts.
        const bool tem = q.next();
        ente.set(QStringLiteral("siafi"), tem ? texto(q.value(QStringLiteral("SIAFI"))) : QString());
        ente.set(QStringLiteral("cnpj"), tem ? texto(q.value(QStringLiteral("INSCRICAO"))) : QString());
        m_w.write(ente);
    }
    void write(const XmlElement& e) { m_w.write(e); }
    // gerar calls this after the last record. An exception thrown while the records are written
    // skips it, so the file stays uncommitted.
    void commit() { m_w.commit(); }

private:
    textfile::XmlLatin1Writer m_w;
};

// Reports one step to the caller's callback, if one was given. total starts at zero and must be
// set before the first call; each file's function does so before its loop. It holds the options by
// reference, so they must outlive it.
struct Progresso
{
    const Opcoes& o;
    QString texto;
    int total = 0;
    void operator()(int atual) const
    {
        if (o.progresso)
            o.progresso(texto + QString::number(atual) + QStringLiteral(" de ") + QString::number(total), atual, total);
    }
};

// The basic filter over VF and, with a year, the bonds' presence in the pay rows.
data::CondicaoFiltro filtros(const Opcoes& o)
{
    // Works on a copy of the screen's choices and switches off the bond, advanced and employee
    // ones, so these never narrow the files whatever the caller left in them.
    data::FiltroBaseEscolhas e = o.basico;
    e.filtrarVinculos = false;
    e.avancado = false;
    e.funcionario.clear();
    data::CondicaoFiltro c = data::filtroBase(e, data::FiltroSobre::Vinculo, false);
    // Month and payroll type are looked at only when a year is given; typed alone they filter
    // nothing. Both go inside the subselect, so one and the same pay row must match year, month
    // and type for the bond to pass.
    if (!o.ano.isEmpty()) {
        c.sql += QStringLiteral(" AND VF.MATRICULA IN (SELECT MATRICULA FROM FOLHA WHERE ANO_REF = :SP_ANO");
        c.params.emplace_back(QStringLiteral("SP_ANO"), db::Value(o.ano));
        if (!o.mes.isEmpty()) {
            c.sql += QStringLiteral(" and mes_ref = :SP_MES");
            c.params.emplace_back(QStringLiteral("SP_MES"), db::Value(o.mes));
        }
        if (!o.tipoFolha.isEmpty()) {
            c.sql += QStringLiteral(" and tipofolha = :SP_TIPO");
            c.params.emplace_back(QStringLiteral("SP_TIPO"), db::Value(o.tipoFolha));
        }
        // Closes the subselect opened with the year. The text is a fragment to append to a WHERE
        // clause whose bonds table has the alias VF, as in servidores and dependentes.
        c.sql += u')';
    }
    return c;
}

// The year and month of the history files' pay rows.
data::CondicaoFiltro competencia(const Opcoes& o, bool comMes)
{
    // The condition is on the pay row itself, under the alias f, and not on the bond's presence as
    // in filtros. With comMes false a typed month is ignored, which is how lerGrupos reads the
    // whole year for the financial sums.
    data::CondicaoFiltro c;
    if (!o.ano.isEmpty()) {
        c.sql += QStringLiteral(" and f.ano_ref = :SP_ANO");
        c.params.emplace_back(QStringLiteral("SP_ANO"), db::Value(o.ano));
        if (comMes && !o.mes.isEmpty()) {
            c.sql += QStringLiteral(" and f.mes_ref = :SP_MES");
            c.params.emplace_back(QStringLiteral("SP_MES"), db::Value(o.mes));
        }
    }
    return c;
}

// Writes one element per CPF among the filtered own-scheme bonds, however many bonds or
// registrations share it. Two queries in CPF order are walked side by side: one gives the CPFs to
// write, the other every person's columns, so no query is run per servant.
void servidores(db::Transaction& tx, const Opcoes& o, Arquivo& arq, Progresso& prog)
{
    const data::CondicaoFiltro f = filtros(o);
    const QString cpfs = QStringLiteral(
        "select func.cpf from funcionario func, vinculos_funcionario vf, vinculos v "
        "where vf.cd_funciona = func.matricula") + f.sql
        + QStringLiteral(" and v.codigo = vf.vinculo and v.reg_prev = '2' group by func.cpf");
    // Count and reading use the same text and parameters; the order is added only to the second.
    prog.total = contar(tx, cpfs, f.params);
    db::Query q = abrir(tx, cpfs + QStringLiteral(" order by 1"), f.params);
    // Every person's row with its earliest bond, in the same CPF order: the first row of
    // a CPF is the person holding the earliest-admitted bond among those sharing it.
    db::Query pessoas = abrir(tx,
        QStringLiteral("select func.*, vf.dat_admiss from funcionario func join vinculos_funcionario vf "
                       "on vf.cd_funciona = func.matricula order by func.cpf, vf.dat_admiss, func.matricula, vf.codigo"),
        {});
    bool temPessoa = pessoas.next();
    int n = 0;
    while (q.next()) {
        // Persons without a CPF fall into one group with a null key. It matches no person row, so
        // its element is written with whatever each conversion makes of a null.
        const db::Value cpf = q.value(0);
        bool achou = false;
        if (!cpf.isNull()) {
            const QString chave = cpf.toString();
            // The merge step: the person rows with a smaller CPF belong to nobody being written
            // and are passed over. It needs both queries to give the CPFs in the order QString's <
            // gives them, since the cursor never goes back. It stops on the first row of the CPF
            // and stays there while the columns are read.
            while (temPessoa && pessoas.value(QStringLiteral("CPF")).toString() < chave)
                temPessoa = pessoas.next();
            achou = temPessoa && pessoas.value(QStringLiteral("CPF")).toString() == chave;
        }
        // Gives a null for every column when no person matched, so the lines below need no test of
        // their own.
        auto v = [&](const char* coluna) { return achou ? pessoas.value(QLatin1String(coluna)) : db::Value(); };

        XmlElement s(QStringLiteral("servidores"));
        s.set(QStringLiteral("operacao"), QStringLiteral("I"));
        XmlElement& dp = s.add(QStringLiteral("dadosPessoais"));
        dp.set(QStringLiteral("dataFalecimento"), QString());
        // A null birth date is written as the fixed day of data(), unlike the work card's issue
        // date further down, which is left out when null.
        dp.set(QStringLiteral("dataNascimento"), dataDe(v("DATANASC")));
        dp.set(QStringLiteral("escolaridade"), escolaridade(texto(v("GRAU_INSTRUCAO"))));
        if (const auto ec = estadoCivil(texto(v("ESTADO_CIVIL"))))
            dp.set(QStringLiteral("estadoCivil"), *ec);
        // Only the first character counts: a value beginning with "1" gives "76", and any other, a
        // blank one included, gives "999".
        dp.set(QStringLiteral("nacionalidade"),
               texto(v("NACIONALIDADE")).startsWith(u'1') ? QStringLiteral("76") : QStringLiteral("999"));
        dp.set(QStringLiteral("nome"), plano(v("NOME")));
        dp.set(QStringLiteral("nomeMae"), plano(v("MAE")));
        dp.set(QStringLiteral("nomePai"), plano(v("PAI")));
        dp.set(QStringLiteral("sexo"), texto(v("SEXO")));
        XmlElement& doc = s.add(QStringLiteral("documentos"));
        if (!v("DATA_EMISS_CTPS").isNull())
            doc.set(QStringLiteral("dataEmissaoCTPS"), dataDe(v("DATA_EMISS_CTPS")));
        doc.set(QStringLiteral("numeroCPF"), digitos(v("CPF")));
        doc.set(QStringLiteral("numeroCTPS"), digitos(v("CTPS")));
        doc.set(QStringLiteral("numeroNIT"), digitos(v("PIS_PASEP")));
        doc.set(QStringLiteral("numeroRG"), digitos(v("RG")));
        doc.set(QStringLiteral("numeroTituloEleitor"), digitos(v("T_ELEITOR")));
        doc.set(QStringLiteral("secaoTituloEleitor"), digitos(v("SECAO_ELEITORAL")));
        doc.set(QStringLiteral("serieCTPS"), digitos(v("SERIE_CTPS")));
        doc.set(QStringLiteral("zonaTituloEleitor"), digitos(v("ZONA_ELEITORAL")));
        XmlElement& end = s.add(QStringLiteral("endereco"));
        end.set(QStringLiteral("bairro"), plano(v("BAIRRO")));
        end.set(QStringLiteral("cep"), texto(v("CEP")));
        end.set(QStringLiteral("complemento"), plano(v("COMPLEMENTO")));
        end.set(QStringLiteral("logradouro"), plano(v("RUA")));
        end.set(QStringLiteral("numero"), texto(v("NRUA")));
        arq.write(s);
        prog(++n);
    }
}

// Writes one element per pair of active own-scheme bond and dependant of the same person. Someone
// with two such bonds and three dependants therefore gives six elements. Bonds and dependants meet
// through the person's registration, not through each other.
void dependentes(db::Transaction& tx, const Opcoes& o, Arquivo& arq, Progresso& prog)
{
    const data::CondicaoFiltro f = filtros(o);
    // The aliases keep the servant's name and birth date apart from the dependant's, which are
    // read in the same row. They also keep the column names distinct inside the derived table that
    // contar makes of this text.
    const QString sql = QStringLiteral(
        "SELECT FUNC.NOME SERVIDOR, FUNC.CPF CPF_SERVIDOR, FUNC.MAE, FUNC.PIS_PASEP, FUNC.RG, "
        "FUNC.DATANASC AS DATA_NASC_SERV, DEP.NOME, FUNC.SEXO, DEP.DAT_NASC, DEP.TIPO_DEP "
        "FROM VINCULOS_FUNCIONARIO VF, FUNCIONARIO FUNC, DEPENDENTES DEP, VINCULOS V "
        "WHERE VF.CD_FUNCIONA = FUNC.MATRICULA AND DEP.COD_FUNCIO = FUNC.MATRICULA "
        "AND V.CODIGO = VF.VINCULO AND V.REG_PREV = '2'") + f.sql + QStringLiteral(" AND VF.ATIVO = 'S'");
    prog.total = contar(tx, sql, f.params);
    db::Query q = abrir(tx, sql + QStringLiteral(" ORDER BY VF.MATRICULA, DEP.CODIGO"), f.params);
    int n = 0;
    while (q.next()) {
        XmlElement d(QStringLiteral("dependentes"));
        d.set(QStringLiteral("operacao"), QStringLiteral("I"));
        XmlElement& dep = d.add(QStringLiteral("dependencias"));
        // A kind that tipoDependencia does not map leaves the attribute out, but the dependant is
        // still written.
        if (const auto t = tipoDependencia(texto(q.value(QStringLiteral("TIPO_DEP")))))
            dep.set(QStringLiteral("tipoDependencia"), *t);
        XmlElement& sv = dep.add(QStringLiteral("servidorVinculo"));
        sv.set(QStringLiteral("nome"), plano(q.value(QStringLiteral("SERVIDOR"))));
        sv.set(QStringLiteral("numeroCPF"), texto(q.value(QStringLiteral("CPF_SERVIDOR"))));
        sv.set(QStringLiteral("numeroNIT"), texto(q.value(QStringLiteral("PIS_PASEP"))));
        sv.set(QStringLiteral("numeroRG"), texto(q.value(QStringLiteral("RG"))));
        sv.set(QStringLiteral("dataNascimento"), dataDe(q.value(QStringLiteral("DATA_NASC_SERV"))));
        sv.set(QStringLiteral("nomeMae"), plano(q.value(QStringLiteral("MAE"))));
        XmlElement& dp = d.add(QStringLiteral("dadosPessoais"));
        dp.set(QStringLiteral("nome"), plano(q.value(QStringLiteral("NOME"))));
        dp.set(QStringLiteral("dataNascimento"), dataDe(q.value(QStringLiteral("DAT_NASC"))));
        dp.set(QStringLiteral("nacionalidade"), QString());
        dp.set(QStringLiteral("naturalidade"), QString());
        dp.set(QStringLiteral("sexo"), texto(q.value(QStringLiteral("SEXO"))));
        dp.set(QStringLiteral("nomeMae"), QStringLiteral("DEFINIR"));
        dp.set(QStringLiteral("nomePai"), QString());
        arq.write(d);
        prog(++n);
    }
}

// The name is kept as registered; the functions that write it take the accents off at that point.
struct Orgao
{
    QString codigo;
    QString nome;
};

std::vector<Orgao> lerOrgaos(db::Transaction& tx)
{
    std::vector<Orgao> r;
    db::Query q = abrir(tx, QStringLiteral("select codigo, nome from orgao order by codigo"), {});
    while (q.next())
        r.push_back({texto(q.value(0)), texto(q.value(1))});
    return r;
}

// Compares the codes as text, exactly. A code not in the register gives an empty name, which
// orgaosDa passes on, so a career that points to an unknown organ is still written, with the
// organ's name blank.
QString nomeOrgao(const std::vector<Orgao>& orgaos, const QString& codigo)
{
    for (const Orgao& o : orgaos)
        if (o.codigo == codigo)
            return o.nome;
    return {};
}

// Only the name comes from the register; the other attributes are fixed values or blanks, the same
// for every organ. The list is read whole first, so its size serves as the total without a
// counting query.
void orgaos(db::Transaction& tx, Arquivo& arq, Progresso& prog)
{
    const std::vector<Orgao> lista = lerOrgaos(tx);
    prog.total = int(lista.size());
    int n = 0;
    for (const Orgao& o : lista) {
        XmlElement e(QStringLiteral("orgaos"));
        e.set(QStringLiteral("erroImportacao"), QString());
        e.set(QStringLiteral("operacao"), QStringLiteral("I"));
        XmlElement& d = e.add(QStringLiteral("dadosOrgao"));
        for (const char* vazio : {"cnpj", "dddTelefone", "email"})
            d.set(QLatin1String(vazio), QString());
        d.set(QStringLiteral("esfera"), QStringLiteral("3"));
        d.set(QStringLiteral("fax"), QString());
        d.set(QStringLiteral("gestora"), QStringLiteral("0"));
        d.set(QStringLiteral("naturezaJuridica"), QStringLiteral("1"));
        d.set(QStringLiteral("nome"), maiusculasSemAcento(o.nome));
        d.set(QStringLiteral("poder"), QStringLiteral("1"));
        for (const char* vazio : {"razaoSocial", "sigla", "site", "telefone"})
            d.set(QLatin1String(vazio), QString());
        arq.write(e);
        prog(++n);
    }
}

// orgao has no value when the career's column is null, and orgaosDa reads that as "every organ"; a
// value, even an empty text, means that one organ only.
struct Carreira
{
    QString codigo;
    QString nome;
    std::optional<QString> orgao;
};

std::vector<Carreira> lerCarreiras(db::Transaction& tx)
{
    std::vector<Carreira> r;
    db::Query q = abrir(tx, QStringLiteral("select codigo, nome, cd_orgao from carreira order by codigo"), {});
    while (q.next())
        r.push_back({texto(q.value(0)), texto(q.value(1)),
                     q.value(2).isNull() ? std::nullopt : std::optional<QString>(texto(q.value(2)))});
    return r;
}

// The organs a career is written for: its own, or every organ when it has none.
std::vector<Orgao> orgaosDa(const Carreira& c, const std::vector<Orgao>& todos)
{
    if (!c.orgao)
        return todos;
    return {{*c.orgao, nomeOrgao(todos, *c.orgao)}};
}

// Writes one element per career and organ: with four organs registered, a career that has none of
// its own gives four elements and a career with its own gives one.
void carreiras(db::Transaction& tx, Arquivo& arq, Progresso& prog)
{
    const std::vector<Orgao> todos = lerOrgaos(tx);
    const std::vector<Carreira> lista = lerCarreiras(tx);
    prog.total = int(lista.size());
    int n = 0;
    for (const Carreira& c : lista) {
        for (const Orgao& o : orgaosDa(c, todos)) {
            XmlElement e(QStringLiteral("carreiras"));
            e.set(QStringLiteral("operacao"), QStringLiteral("I"));
            XmlElement& d = e.add(QStringLiteral("dadosCarreira"));
            d.set(QStringLiteral("dataCriacao"), QString());
            d.set(QStringLiteral("dataExtincao"), QString());
            d.set(QStringLiteral("nome"), maiusculasSemAcento(c.nome));
            // The organ's code goes in front, so that a career written for several organs gets a
            // different code in each: career 15 gives "1.15" and "2.15".
            d.set(QStringLiteral("codigoOrigem"), o.codigo + u'.' + c.codigo);
            XmlElement& org = d.add(QStringLiteral("orgao"));
            org.set(QStringLiteral("nome"), maiusculasSemAcento(o.nome));
            org.set(QStringLiteral("poder"), QStringLiteral("1"));
            arq.write(e);
        }
        // Counts careers and not elements, in step with the total taken from the list, so a career
        // written for several organs still advances the progress by one.
        prog(++n);
    }
}

// Writes one element per career, organ of the career and post of the career. The posts are read
// once and looked up by career, instead of one query for each. A career without posts writes
// nothing but still counts in the progress.
void cargos(db::Transaction& tx, Arquivo& arq, Progresso& prog)
{
    const std::vector<Orgao> todos = lerOrgaos(tx);
    const std::vector<Carreira> lista = lerCarreiras(tx);
    struct Cargo
    {
        QString codigo, nome, acumulacao;
    };
    // Keyed by the career's code as text, which must read the same as in lerCarreiras. Entries
    // with equal keys keep the order they were inserted in, so the posts of a career come out in
    // the query's code order.
    std::multimap<QString, Cargo> porCarreira;
    {
        db::Query q = abrir(tx,
            QStringLiteral("select cd_carreira, codigo, nome, cargo_acumulacao from cargos "
                           "where cd_carreira is not null order by codigo"),
            {});
        while (q.next())
            porCarreira.emplace(texto(q.value(0)), Cargo {texto(q.value(1)), texto(q.value(2)), texto(q.value(3))});
    }
    prog.total = int(lista.size());
    int n = 0;
    for (const Carreira& c : lista) {
        // Taken once per career, because the same range is walked again for each organ; an empty
        // range makes the inner loop do nothing.
        const auto [ini, fim] = porCarreira.equal_range(c.codigo);
        for (const Orgao& o : orgaosDa(c, todos)) {
            for (auto it = ini; it != fim; ++it) {
                const Cargo& cg = it->second;
                XmlElement e(QStringLiteral("cargos"));
                e.set(QStringLiteral("operacao"), QStringLiteral("I"));
                XmlElement& d = e.add(QStringLiteral("dadosCargo"));
                // An empty accumulation is written as "1". The special count just below depends on
                // the registered value: "2" for an accumulation of "3" and "1" for any other, an
                // empty one included.
                d.set(QStringLiteral("cargoAcumulacao"), cg.acumulacao.isEmpty() ? QStringLiteral("1") : cg.acumulacao);
                d.set(QStringLiteral("contagemEspecial"), cg.acumulacao == u"3" ? QStringLiteral("2") : QStringLiteral("1"));
                // The attribute gets the same value in both cases, but it is set before the name
                // when the career has its own organ and after the code when it has none. Keep both
                // places if the order in which attributes are set is to stay as it is.
                if (c.orgao)
                    d.set(QStringLiteral("tecnicoCientifico"), QStringLiteral("0"));
                d.set(QStringLiteral("nome"), maiusculasSemAcento(cg.nome));
                d.set(QStringLiteral("codigoOrigem"), cg.codigo);
                if (!c.orgao)
                    d.set(QStringLiteral("tecnicoCientifico"), QStringLiteral("0"));
                XmlElement& car = d.add(QStringLiteral("carreira"));
                car.set(QStringLiteral("nome"), maiusculasSemAcento(c.nome));
                XmlElement& org = car.add(QStringLiteral("orgao"));
                org.set(QStringLiteral("nome"), maiusculasSemAcento(o.nome));
                org.set(QStringLiteral("poder"), QStringLiteral("1"));
                arq.write(e);
            }
        }
        prog(++n);
    }
}

// ------------------------------------------------------------------ history files
//
// Both history files list the own-scheme bonds' competences with their person, post,
// career and organ, ordered by the person's name and CPF, the registration, the
// competence and the person's other columns. The pay rows are read once over the
// competences asked, grouped as they pass; the groups are joined to the persons and then
// to the bonds, each by a merge after a sort of the groups by that key, and the lines put
// in the file's order, every sort holding a bounded part of its records in memory and the
// rest in a temporary file (sys::OrdenacaoExterna), by the database's own text order
// (data::compararTextoComoBanco; the person's name by its column's collation,
// data::compararNomeComoBanco). Only the small registers (posts, careers, organs, bond
// types) are held whole in memory.

// The memory the history's sort of lines holds by default; the others hold a part of it.
constexpr qsizetype kMemoriaDaOrdem = qsizetype(1) << 20;

// Makes the handler the temporary orders and sequences are given for their failures. It turns a
// failure into an exception, which goes through gerar before the commit. The description is
// captured by copy because the handler is used long after this call has returned.
sys::BlocosTemporarios::Falha falhaTemporario(const QString& doQue)
{
    return [doQue](const QString& acao, const QString& motivo) {
        // The three texts go into one arg() call, which replaces all the places in a single pass;
        // a "%1" inside the reason would otherwise be taken for a place to fill.
        throw std::runtime_error(
            QStringLiteral("Não foi possível %1 o arquivo temporário %2: %3").arg(acao, doQue, motivo).toStdString());
    };
}

// The career is kept as its code and looked up in Cadastros::carreiras when the line is written.
struct CargoHistorico
{
    QString nomePlano;
    int carreira = 0;
};

// Both forms are needed: the name as registered decides the period cuts and is the organ of the
// functional file, while the plain one goes under the post's career and into the financial file.
struct OrgaoHistorico
{
    QString nome, nomePlano;
};

// The registers the lines name, small enough to be held whole.
struct Cadastros
{
    QHash<int, CargoHistorico> cargos;
    QHash<int, QString> carreiras;   // plain names
    QHash<int, OrgaoHistorico> orgaos;
    QHash<int, int> tiposVinculo;    // own-scheme bond type code -> index into tipos
    std::vector<QString> tipos;

    // The index into tipos of a group's bond type when the group's registers let it reach a
    // line (an own-scheme bond type, a post of a career, an organ); -1 when they do not.
    int tipoDaLinha(int cargo, int orgao, int vinculo) const
    {
        // Checks every lookup that the writing functions make later without a test of their own:
        // bond type, post, the post's career and organ. A line kept with an index of 0 or more can
        // therefore be written from these tables.
        const auto tipo = tiposVinculo.constFind(vinculo);
        const auto c = cargos.constFind(cargo);
        if (tipo == tiposVinculo.cend() || c == cargos.cend() || !carreiras.contains(c->carreira)
            || !orgaos.contains(orgao))
            return -1;
        return *tipo;
    }
};

// Reads the four registers in one go before the pay rows. Posts without a career and bond types of
// other schemes are not loaded, so the groups that use them get -1 from tipoDaLinha and never
// become lines.
Cadastros lerCadastros(db::Transaction& tx)
{
    Cadastros h;
    {
        db::Query q = abrir(tx, QStringLiteral("select codigo, nome, cd_carreira from cargos where cd_carreira is not null"), {});
        while (q.next())
            h.cargos.insert(int(q.value(0).toInt()), CargoHistorico {plano(q.value(1)), int(q.value(2).toInt())});
    }
    {
        db::Query q = abrir(tx, QStringLiteral("select codigo, nome from carreira"), {});
        while (q.next())
            h.carreiras.insert(int(q.value(0).toInt()), plano(q.value(1)));
    }
    {
        db::Query q = abrir(tx, QStringLiteral("select codigo, nome from orgao"), {});
        while (q.next())
            h.orgaos.insert(int(q.value(0).toInt()), OrgaoHistorico {texto(q.value(1)), plano(q.value(1))});
    }
    {
        db::Query q = abrir(tx, QStringLiteral("select codigo, tipo_vinculo from vinculos where reg_prev = '2'"), {});
        QHash<QString, int> porTipo;
        while (q.next()) {
            // Bond type codes with the same type text share one index. If codes 1 and 7 both have
            // the text of index 0, the lines that differ only in that code compare equal in
            // compararLinhas and come out as one.
            const QString tipo = texto(q.value(1));
            auto t = porTipo.constFind(tipo);
            if (t == porTipo.cend()) {
                // The size before the push is the index the new text is about to get, so the two
                // statements must keep this order.
                t = porTipo.insert(tipo, int(h.tipos.size()));
                h.tipos.push_back(tipo);
            }
            h.tiposVinculo.insert(int(q.value(0).toInt()), *t);
        }
    }
    return h;
}

int compararTexto(QStringView a, QStringView b) { return data::compararTextoComoBanco(a, b); }

// A record of the history's sorts: its fixed part, then its texts in the order below, each
// its length and its characters. The pay rows' groups, the persons, the bonds, the lines
// and the financial file's sums all take this form, each filling what it has.
enum Texto : int { tNome, tCpf, tMatricula, tAno, tMes, tPis, tRg, tMae, tSituacao, kTextos };

// The values are an order as well: compararLinhas puts the smaller first, so the sums of a
// competence come before its lines, and historicoFinanceiro relies on that.
enum Especie : quint8 { kSoma = 0, kLinha = 1 };

// The part of a record that is copied byte for byte, at its start. A record kind fills only the
// fields it has; the rest keep these defaults.
struct Fixo
{
    sys::Currency bruta, cargoSoma, contribuicao;   // the financial file's sums of a group
    // A missing date keeps QDate's own number for no date, so it survives the way to the file and
    // back. Zero would not do as a mark, since it is a valid day number.
    qint64 admissao = 0, nascimento = 0;            // day numbers (QDate's, that of no date too)
    qint32 funcionario = 0, cargo = 0, orgao = 0;
    qint32 tipo = -1;                               // index into Cadastros::tipos
    quint8 especie = kLinha;
    quint8 linha = 0;        // a group that reaches a line (in the period, with its registers)
    // Kept apart from the text because a record stores a null and an empty text alike, with length
    // zero.
    quint8 semSituacao = 0;  // a bond with no functional situation
    // Fills the last byte of the four small fields.
    quint8 reserva = 0;
};
// The record is written and read back with raw byte copies, which is only defined for such a type.
static_assert(std::is_trivially_copyable_v<Fixo>);
// Keeps the characters at even offsets from the record's start: after this part come lengths of
// four bytes and characters of two.
static_assert(sizeof(Fixo) % sizeof(char16_t) == 0);

using Copia = QVarLengthArray<char16_t, 32>;
using Textos = std::array<QStringView, kTextos>;

// Writes a record into r, replacing what it held: the fixed part, then each text as a four-byte
// length and its characters, so "12" takes 4 + 4 bytes and an empty text 4. The views in t must
// not point into r, because r is overwritten while they are read.
void gravar(QByteArray& r, const Fixo& f, const Textos& t)
{
    // Emptied with resize and not clear, so that the buffer's memory is kept from one record to
    // the next.
    r.resize(0);
    sys::acrescentarBytes(r, f);
    for (const QStringView v : t) {
        sys::acrescentarBytes(r, qint32(v.size()));
        r.append(reinterpret_cast<const char*>(v.utf16()), v.size() * qsizetype(sizeof(char16_t)));
    }
}

// A record's parts read in their order.
class Leitura
{
public:
    explicit Leitura(QByteArrayView r) : m_r(r) {}
    // Copied out and not read in place, because the record's bytes need not be aligned for the
    // type. It leaves the reading position alone, so it may be called between texts.
    Fixo fixo() const
    {
        Fixo f;
        std::memcpy(&f, m_r.data(), sizeof f);
        return f;
    }
    // Gives the next text and moves past it. The view may lie in the record or in copia, so both
    // must stay as they are while it is used; two texts alive at the same time need two copies.
    QStringView texto(Copia& copia)
    {
        const qsizetype n = tamanho();
        const QStringView t = sys::caracteres(m_r.data() + m_pos, n, copia);
        m_pos += n * qsizetype(sizeof(char16_t));
        return t;
    }
    // Relies on the right side of += being evaluated first, as C++17 guarantees: tamanho() moves
    // the position past the length, and the characters are then added to the position already
    // moved.
    void pular() { m_pos += tamanho() * qsizetype(sizeof(char16_t)); }

private:
    // Reading the length also moves the position to the text's first character, so it must be
    // called exactly once per text.
    qsizetype tamanho()
    {
        const qint32 n = sys::lerBytes<qint32>(m_r, m_pos);
        return qsizetype(n);
    }

    QByteArrayView m_r;
    qsizetype m_pos = qsizetype(sizeof(Fixo));
};

// A record read whole; its texts stay valid while the record's bytes do.
struct Registro
{
    Fixo f;
    Textos t;

    explicit Registro(QByteArrayView r)
    {
        Leitura l(r);
        f = l.fixo();
        for (int i = 0; i < kTextos; ++i)
            t[i] = l.texto(m_copias[i]);
    }
    // Not copyable, because the views in t may point into this object's own copies and a copied
    // object would go on pointing into the first.
    Registro(const Registro&) = delete;
    Registro& operator=(const Registro&) = delete;

private:
    std::array<Copia, kTextos> m_copias;
};

// The groups and persons by the person's code.
struct PorFuncionario
{
    bool operator()(QByteArrayView x, QByteArrayView y) const
    {
        // Needs the fixed part only, so no text is read to compare. Groups and persons are sorted
        // alike, which lets PessoasPorCodigo walk the two side by side.
        return Leitura(x).fixo().funcionario < Leitura(y).fixo().funcionario;
    }
};

// The groups and bonds by registration, as the database compares them.
struct PorMatricula
{
    bool operator()(QByteArrayView x, QByteArrayView y) const
    {
        Leitura a(x), b(y);
        Copia ca, cb;
        // The registration is the third text, so the name and the CPF are passed over; in records
        // that do not fill them they are there with length zero. Changing the order of Texto
        // breaks this.
        for (Leitura* l : {&a, &b}) {
            l->pular();
            l->pular();
        }
        return compararTexto(a.texto(ca), b.texto(cb)) < 0;
    }
};

// The file's order: the person by name and CPF, the registration, the competence; then a
// competence's sums before its lines, and the lines by the person's other columns, the
// post, the organ and the bond type. Lines that compare equal are one line of the file;
// sums that do are added up.
int compararLinhas(QByteArrayView x, QByteArrayView y)
{
    // The texts can only be read forwards, so the comparisons follow the order in which Texto
    // stores them, and the fixed fields come in between from their own copy. A text added or moved
    // in that list must be added or moved here too. The functional situation comes last in the
    // record and is not compared.
    Leitura a(x), b(y);
    Copia ca, cb;
    auto textos = [&] { return compararTexto(a.texto(ca), b.texto(cb)); };
    if (const int c = data::compararNomeComoBanco(a.texto(ca), b.texto(cb)))
        return c;
    for (int i = tCpf; i <= tMes; ++i)
        if (const int c = textos())
            return c;
    const Fixo fa = a.fixo(), fb = b.fixo();
    // Compares and does not subtract, since the number that stands for no date would overflow a
    // difference.
    auto numeros = [](auto p, auto q) { return p < q ? -1 : (q < p ? 1 : 0); };
    if (const int c = numeros(fa.especie, fb.especie))
        return c;
    // Sums stop here, whatever their post, organ or bond type: all those of one person,
    // registration and competence are equal and are added up into one.
    if (fa.especie == kSoma)
        return 0;
    for (int i = tPis; i <= tRg; ++i)
        if (const int c = textos())
            return c;
    if (const int c = numeros(fa.nascimento, fb.nascimento))
        return c;
    if (const int c = textos())
        return c;
    if (const int c = numeros(fa.cargo, fb.cargo))
        return c;
    if (const int c = numeros(fa.orgao, fb.orgao))
        return c;
    return numeros(fa.tipo, fb.tipo);
}

struct PorLinha
{
    bool operator()(QByteArrayView x, QByteArrayView y) const { return compararLinhas(x, y) < 0; }
};

template <class Menor>
using Ordem = sys::OrdenacaoExterna<Menor>;
using Sequencia = sys::SequenciaTemporaria;

// The pair goes both ways without loss: a null gives QDate's number for no date, and that number
// gives an invalid date again, which servidor tests for.
QDate dataDoDia(qint64 dia) { return QDate::fromJulianDay(dia); }
qint64 diaDe(const db::Value& v) { return (v.isNull() ? QDate() : v.toDate()).toJulianDay(); }

// The pay rows of the options' competences, grouped by their codes as they pass (rows of one
// group that come apart make groups that compare equal, joined where the lines are put in
// order and the sums added up). `financeiro`: every group, with its three sums over the
// typed year (the lines still of the typed month); else the groups that reach a line.
void lerGrupos(db::Transaction& tx, const Opcoes& o, bool financeiro, const Cadastros& cad, Ordem<PorFuncionario>& grupos)
{
    // Stays empty for the functional file, which has no sums.
    QSet<int> eventosPrevidencia;   // the events counted in the pension base
    if (financeiro) {
        db::Query q = abrir(tx, QStringLiteral("select codigo from proventos where ac_pmss = 'S'"), {});
        while (q.next())
            eventosPrevidencia.insert(int(q.value(0).toInt()));
    }
    // For the financial file the month is left out of the query, so that the sums cover the year;
    // soMes then decides which of the groups read may also give lines.
    const data::CondicaoFiltro comp = competencia(o, !financeiro);
    db::Query q = abrir(tx,
        QStringLiteral("select f.matricula, f.ano_ref, f.mes_ref, f.cd_cargo, f.cd_orgao, f.vinculo, f.cd_funciona")
            + (financeiro ? QStringLiteral(", f.tipofolha, f.cd_provento, f.cprov, f.vl_total_pro, f.vl_total_dsp") : QString())
            + QStringLiteral(" from folha f where 1 = 1") + comp.sql,
        comp.params);
    const bool soMes = financeiro && !o.ano.isEmpty() && !o.mes.isEmpty();
    // A view into the options' text, so nothing is copied per row. Both sides of the month's
    // comparison lose their trailing blanks.
    const QStringView mes = data::semBrancosFinais(o.mes);
    // The group being gathered. It is one open group and not a table of them, so the memory used
    // does not grow with the pay rows.
    struct Grupo
    {
        QString matricula, ano, mes;
        int vinculo = 0;
        Fixo f;
    } g;
    bool temGrupo = false;
    QByteArray r;
    // Hands the open group over, if there is one. The functional file drops the groups that cannot
    // give a line; the financial one keeps them, because their sums still count.
    auto guardar = [&] {
        if (!temGrupo || (!financeiro && !g.f.linha))
            return;
        Textos t;
        t[tMatricula] = g.matricula;
        t[tAno] = g.ano;
        t[tMes] = g.mes;
        gravar(r, g.f, t);
        grupos.acrescentar(r);
    };
    while (q.next()) {
        QString matricula = texto(q.value(0)), ano = texto(q.value(1)), mesRef = texto(q.value(2));
        const int cargo = int(q.value(3).toInt()), orgao = int(q.value(4).toInt()), vinculo = int(q.value(5).toInt()),
                  funcionario = int(q.value(6).toInt());
        sys::Currency bruta, cargoSoma, contribuicao;
        if (financeiro) {
            // Held in a variable of its own because tipo is a view into it and is used on the
            // lines that follow.
            const QString tipoLido = texto(q.value(7));
            const QStringView tipo = data::semBrancosFinais(tipoLido);
            // Rows of these four types add nothing to the sums, but they still open or continue a
            // group, so they can give a line.
            const bool normal = !(tipo == u"D" || tipo == u"A" || tipo == u"F" || tipo == u"P");
            if (normal) {
                const db::Value provento = q.value(8);
                const bool previdencia = !provento.isNull() && eventosPrevidencia.contains(int(provento.toInt()));
                const sys::Currency pro = q.value(10).isNull() ? sys::Currency() : q.value(10).toCurrency();
                const sys::Currency dsp = q.value(11).isNull() ? sys::Currency() : q.value(11).toCurrency();
                // Only events in the pension base count here; a deduction lowers the contribution
                // and not the gross. A row of the base with 1000 earned and another with 50
                // deducted give a gross of 1000 and a contribution of 950.
                if (previdencia) {
                    bruta = pro;
                    contribuicao = pro - dsp;
                }
                // Tested apart from the pension base: such a row counts for the post's pay even
                // when its event is outside the base.
                if (data::semBrancosFinais(texto(q.value(9))) == u"SB")
                    cargoSoma = pro;
            }
        }
        // The same codes, registration and competence as the row before: only the sums grow. The
        // texts are compared exactly here; what differs to QString but is equal to the database is
        // joined later, in compararLinhas.
        if (temGrupo && g.f.funcionario == funcionario && g.f.cargo == cargo && g.f.orgao == orgao
            && g.vinculo == vinculo && g.matricula == matricula && g.ano == ano && g.mes == mesRef) {
            g.f.bruta += bruta;
            g.f.cargoSoma += cargoSoma;
            g.f.contribuicao += contribuicao;
            continue;
        }
        // The finished group must be handed over before any field of g is replaced, since guardar
        // reads g itself.
        guardar();
        temGrupo = true;
        // Worked out before mesRef is moved into the group, after which its content can no longer
        // be relied on.
        const bool noPeriodo = !soMes || data::semBrancosFinais(mesRef) == mes;
        g.matricula = std::move(matricula);
        g.ano = std::move(ano);
        g.mes = std::move(mesRef);
        g.vinculo = vinculo;
        g.f = Fixo {};
        g.f.funcionario = funcionario;
        g.f.cargo = cargo;
        g.f.orgao = orgao;
        g.f.tipo = cad.tipoDaLinha(cargo, orgao, vinculo);
        // Both conditions must hold: the typed month, if the financial file has one, and registers
        // that let the line be written. The functional file needs no month test here because its
        // query already has it.
        g.f.linha = noPeriodo && g.f.tipo >= 0;
        g.f.bruta = bruta;
        g.f.cargoSoma = cargoSoma;
        g.f.contribuicao = contribuicao;
    }
    // The last group has no following row to close it. With no rows at all temGrupo is still false
    // and nothing is written.
    guardar();
}

// The persons' columns the files show, met in ascending code order; of equal codes the
// last read.
class PessoasPorCodigo
{
public:
    struct Pessoa
    {
        QString nome, cpf, pis, rg, mae;
        qint64 nascimento = 0;
    };

    // Reads the first record at once, so the order must be completely filled before this object is
    // made.
    explicit PessoasPorCodigo(Ordem<PorFuncionario>& ordem) : m_ordem(ordem) { m_tem = m_ordem.proximo(m_atual); }

    // The person of the code; null when there is none. Codes asked never go down.
    const Pessoa* de(qint32 codigo)
    {
        // Consecutive groups of the same person get the answer already found, because the records
        // of that code have been consumed. m_lida keeps a first question for code 0 from being
        // taken for a repeated one.
        if (m_lida && codigo == m_codigo)
            return m_achou ? &m_pessoa : nullptr;
        m_lida = true;
        m_codigo = codigo;
        m_achou = false;
        while (m_tem && Leitura(m_atual).fixo().funcionario < codigo)
            m_tem = m_ordem.proximo(m_atual);
        while (m_tem && Leitura(m_atual).fixo().funcionario == codigo) {
            const Registro p(m_atual);
            // Copied into strings of its own, since the record's bytes are given up when the order
            // moves on. The pointer returned is to this one object, so it shows another person
            // once a different code is asked.
            m_pessoa = {p.t[tNome].toString(), p.t[tCpf].toString(), p.t[tPis].toString(), p.t[tRg].toString(),
                        p.t[tMae].toString(), p.f.nascimento};
            m_achou = true;
            m_tem = m_ordem.proximo(m_atual);
        }
        return m_achou ? &m_pessoa : nullptr;
    }

private:
    Ordem<PorFuncionario>& m_ordem;
    QByteArrayView m_atual;
    bool m_tem = false, m_lida = false, m_achou = false;
    qint32 m_codigo = 0;
    Pessoa m_pessoa;
};

// The bonds' register rows, met in ascending registration order; of rows of the same
// registration the last read.
class VinculosPorMatricula
{
public:
    // Its texts are copies, so a block can be kept while the order moves on to later records.
    struct Vinculo
    {
        QString matricula, situacao;
        qint64 admissao = 0;
        bool semSituacao = true;
    };

    // As with the persons, the first record is read here, so the bonds must all be in the order
    // before this object is made.
    explicit VinculosPorMatricula(Ordem<PorMatricula>& ordem) : m_ordem(ordem) { m_tem = m_ordem.proximo(m_atual); }

    // The bond of the registration; null when there is none. Registrations asked never go
    // down in the database's order.
    const Vinculo* de(QStringView matricula)
    {
        for (;;) {
            if (!m_bloco.empty()) {
                // Three cases. A block beyond the registration asked means there is no bond, and
                // the block is kept for later questions. An equal block holds the candidates. A
                // smaller one is done with, and the next is loaded.
                const int c = compararTexto(m_bloco.front().matricula, matricula);
                if (c > 0)
                    return nullptr;
                if (c == 0) {
                    // The database may take as equal registrations that differ as text, so within
                    // the block only an exact match counts. The search goes backwards so that the
                    // last row read wins.
                    for (auto v = m_bloco.crbegin(); v != m_bloco.crend(); ++v)
                        if (v->matricula == matricula)
                            return &*v;
                    return nullptr;
                }
            }
            if (!carregar())
                return nullptr;
        }
    }

private:
    // The next rows of registrations the database takes as equal.
    bool carregar()
    {
        // Replaces the block, which ends the life of the pointers given out before; the caller
        // must be done with one before asking for the next registration. The first record always
        // enters, so each successful call moves forward and the loop in de() ends.
        m_bloco.clear();
        while (m_tem) {
            const Registro v(m_atual);
            // The record that differs is not consumed: it stays in m_atual and opens the next
            // block.
            if (!m_bloco.empty() && compararTexto(m_bloco.front().matricula, v.t[tMatricula]) != 0)
                break;
            m_bloco.push_back({v.t[tMatricula].toString(), v.t[tSituacao].toString(), v.f.admissao, v.f.semSituacao != 0});
            m_tem = m_ordem.proximo(m_atual);
        }
        return !m_bloco.empty();
    }

    Ordem<PorMatricula>& m_ordem;
    QByteArrayView m_atual;
    bool m_tem = false;
    std::vector<Vinculo> m_bloco;
};

// The history's lines in the file's order into `saida`, each once, and for the financial
// file before each competence's lines the sums of that person's (by name and CPF) bond
// and competence, added up over the typed year: every pay row of the bond and year with a
// person counts, whatever its post. Returns the number of lines.
int lerHistorico(db::Transaction& tx, const Opcoes& o, bool financeiro, const Cadastros& cad, Sequencia& saida)
{
    // Zero or a negative value means the default. With it the lines get 1048576, the groups half
    // of that, 524288, and the persons and bonds a quarter, 262144; the minimum of 1 keeps a tiny
    // setting from giving zero.
    const qsizetype memoria = o.memoriaDasOrdens > 0 ? o.memoriaDasOrdens : kMemoriaDaOrdem;
    // The lines (with the sums) are the most records, the groups fewer, the persons and the
    // bonds fewest (one row each): each sort's memory in proportion.
    const qsizetype doGrupo = std::max<qsizetype>(memoria / 2, 1), doCadastro = std::max<qsizetype>(memoria / 4, 1);
    Ordem<PorLinha> linhas(PorLinha {}, falhaTemporario(QStringLiteral("das linhas do histórico")), memoria);
    QByteArray r;
    {
        // The groups that reach a line, with their person, by registration.
        Ordem<PorMatricula> comPessoa(PorMatricula {}, falhaTemporario(QStringLiteral("dos grupos da folha")), doGrupo);
        {
            // The inner block ends the life of the groups' and persons' orders as soon as they are
            // merged, before the bonds' order is made and filled.
            Ordem<PorFuncionario> grupos(PorFuncionario {}, falhaTemporario(QStringLiteral("dos grupos da folha")), doGrupo);
            lerGrupos(tx, o, financeiro, cad, grupos);
            Ordem<PorFuncionario> pessoas(PorFuncionario {}, falhaTemporario(QStringLiteral("das pessoas")), doCadastro);
            {
                db::Query q = abrir(tx, QStringLiteral("select matricula, nome, cpf, pis_pasep, rg, datanasc, mae from funcionario"), {});
                while (q.next()) {
                    const QString nome = texto(q.value(1)), cpf = texto(q.value(2)), pis = texto(q.value(3)),
                                  rg = texto(q.value(4)), mae = texto(q.value(6));
                    Fixo f;
                    f.funcionario = qint32(q.value(0).toInt());
                    f.nascimento = diaDe(q.value(5));
                    Textos t;
                    t[tNome] = nome;
                    t[tCpf] = cpf;
                    t[tPis] = pis;
                    t[tRg] = rg;
                    t[tMae] = mae;
                    gravar(r, f, t);
                    pessoas.acrescentar(r);
                }
            }
            // The first merge. Both orders are complete and sorted by the person's code, so the
            // codes asked only go up, as PessoasPorCodigo needs.
            PessoasPorCodigo porCodigo(pessoas);
            for (QByteArrayView lido; grupos.proximo(lido);) {
                const Registro g(lido);
                const auto* p = porCodigo.de(g.f.funcionario);
                // A group whose person is not registered gives neither a line nor a sum.
                if (!p)
                    continue;
                // The fixed part is a copy to be changed, while the texts are views into the
                // record just read and into the person. gravar puts them all into r before either
                // moves on.
                Fixo f = g.f;
                Textos t = g.t;
                t[tNome] = p->nome;
                t[tCpf] = p->cpf;
                if (financeiro) {
                    // The sum goes straight to the final order, without waiting for the bond. It
                    // takes only what identifies it, so the sums of different posts, organs or
                    // bond types of one competence come together there.
                    Fixo s;
                    s.especie = kSoma;
                    s.bruta = f.bruta;
                    s.cargoSoma = f.cargoSoma;
                    s.contribuicao = f.contribuicao;
                    gravar(r, s, t);
                    linhas.acrescentar(r);
                }
                // Groups outside the typed month or without their registers end here, after their
                // sum has been counted.
                if (!f.linha)
                    continue;
                t[tPis] = p->pis;
                t[tRg] = p->rg;
                t[tMae] = p->mae;
                f.nascimento = p->nascimento;
                gravar(r, f, t);
                comPessoa.acrescentar(r);
            }
        }
        // Joined to their bond register row (for the functional file, one with a situation
        // other than "14").
        Ordem<PorMatricula> vinculos(PorMatricula {}, falhaTemporario(QStringLiteral("dos vínculos")), doCadastro);
        {
            db::Query q = abrir(tx, QStringLiteral("select matricula, dat_admiss, situacao_funcional from vinculos_funcionario "
                                                   "where matricula is not null"), {});
            while (q.next()) {
                const QString matricula = texto(q.value(0)), situacao = texto(q.value(2));
                Fixo f;
                f.admissao = diaDe(q.value(1));
                f.semSituacao = q.value(2).isNull() ? 1 : 0;
                Textos t;
                t[tMatricula] = matricula;
                t[tSituacao] = situacao;
                gravar(r, f, t);
                vinculos.acrescentar(r);
            }
        }
        // The second merge, by registration in the database's order. The bonds are filled
        // completely before this point.
        VinculosPorMatricula porMatricula(vinculos);
        for (QByteArrayView lido; comPessoa.proximo(lido);) {
            const Registro g(lido);
            const auto* v = porMatricula.de(g.t[tMatricula]);
            // Drops the lines without a register row. The situation is tested for the functional
            // file only; the financial one keeps the line whatever it is.
            if (!v || (!financeiro && (v->semSituacao || data::semBrancosFinais(v->situacao) == u"14")))
                continue;
            Fixo f = g.f;
            f.admissao = v->admissao;
            Textos t = g.t;
            t[tSituacao] = v->situacao;
            gravar(r, f, t);
            linhas.acrescentar(r);
        }
    }
    // Each line once and each sum added up.
    int n = 0;
    // soma holds the bytes of the first sum of a set and somaFixo the running total. The bytes are
    // used only to compare and to carry the texts, so they need no update until they are written.
    QByteArray anterior, soma;
    Fixo somaFixo;
    auto guardarSoma = [&] {
        if (soma.isEmpty())
            return;
        // Puts the total over the fixed part at the record's start and leaves the texts after it
        // as they are.
        std::memcpy(soma.data(), &somaFixo, sizeof somaFixo);
        saida.acrescentar(soma);
        soma.clear();
    };
    for (QByteArrayView l; linhas.proximo(l);) {
        const Fixo f = Leitura(l).fixo();
        if (f.especie == kSoma) {
            // Two groups of one competence with 100 and 40, of different posts, come here as two
            // equal sums and leave as one of 140, followed by their two lines.
            if (!soma.isEmpty() && compararLinhas(soma, l) == 0) {
                somaFixo.bruta += f.bruta;
                somaFixo.cargoSoma += f.cargoSoma;
                somaFixo.contribuicao += f.contribuicao;
                continue;
            }
            guardarSoma();
            // A copy of its own, because the bytes behind the view are given up at the next
            // record; the same holds for anterior.
            soma = l.toByteArray();
            somaFixo = f;
            continue;
        }
        // A line closes the pending sum first, which keeps each sum ahead of the lines of its
        // competence in the output.
        guardarSoma();
        if (!anterior.isEmpty() && compararLinhas(anterior, l) == 0)
            continue;
        anterior = l.toByteArray();
        saida.acrescentar(l);
        // Counts lines and not sums, as the callers advance their progress by lines.
        ++n;
    }
    // The records may end in a sum with no line after it, such as a later month of the typed year.
    guardarSoma();
    return n;
}

// The servant's description shared by both history files.
void servidor(XmlElement& s, const Registro& l)
{
    s.set(QStringLiteral("nome"), maiusculasSemAcento(l.t[tNome].toString()));
    s.set(QStringLiteral("numeroCPF"), l.t[tCpf].toString());
    if (!l.t[tPis].isEmpty())
        s.set(QStringLiteral("numeroNIT"), l.t[tPis].toString());
    if (!l.t[tRg].isEmpty())
        s.set(QStringLiteral("numeroRG"), l.t[tRg].toString());
    if (const QDate nascimento = dataDoDia(l.f.nascimento); nascimento.isValid())
        s.set(QStringLiteral("dataNascimento"), data(nascimento));
    if (!l.t[tMae].isEmpty())
        s.set(QStringLiteral("nomeMae"), maiusculasSemAcento(l.t[tMae].toString()));
}

void cargo(XmlElement& pai, const Cadastros& h, const Registro& l)
{
    // The three lookups have no test of their own: the line got here only because tipoDaLinha
    // found its post, career and organ. They read constant tables, so a lookup cannot add an
    // entry.
    const CargoHistorico& cg = h.cargos[l.f.cargo];
    XmlElement& c = pai.add(QStringLiteral("cargo"));
    c.set(QStringLiteral("nome"), cg.nomePlano);
    XmlElement& car = c.add(QStringLiteral("carreira"));
    car.set(QStringLiteral("nome"), h.carreiras[cg.carreira]);
    XmlElement& org = car.add(QStringLiteral("orgao"));
    org.set(QStringLiteral("nome"), h.orgaos[l.f.orgao].nomePlano);
    org.set(QStringLiteral("poder"), QStringLiteral("1"));
}

// Hands the cut the organ's name as registered and not its code, so two organs of the same name do
// not open a new period.
std::optional<QDate> cortar(CortePeriodos& corte, const Cadastros& h, const Registro& l)
{
    return corte.linha(l.t[tMatricula].toString(), dataDoDia(l.f.admissao), l.t[tAno].toString(), l.t[tMes].toString(),
                       h.orgaos[l.f.orgao].nome);
}

// Writes one element per period of a bond and not per line: twelve months in the same organ give
// one element, dated at the admission. The lines are first gathered in full, because the progress
// needs their number before the first is written.
void historicoFuncional(db::Transaction& tx, const Opcoes& o, Arquivo& arq, Progresso& prog)
{
    const Cadastros h = lerCadastros(tx);
    Sequencia linhas(falhaTemporario(QStringLiteral("das linhas do histórico")));
    prog.total = lerHistorico(tx, o, false, h, linhas);
    CortePeriodos corte;
    int n = 0;
    Sequencia::Cursor cursor(linhas);
    for (QByteArrayView lido; cursor.proximo(lido);) {
        const Registro l(lido);
        // Each line must go through the cut, in order, even if it writes nothing, since the cut
        // remembers the registration, month and organ from line to line.
        if (const auto periodo = cortar(corte, h, l)) {
            const QString dia = data(*periodo);
            QString situacao = l.t[tSituacao].toString();
            // Only an empty text can come here: bonds with a null situation were dropped in
            // lerHistorico.
            if (situacao.isEmpty())
                situacao = QStringLiteral("1");
            XmlElement v(QStringLiteral("vinculosFuncionaisRpps"));
            v.set(QStringLiteral("matricula"), maiusculasSemAcento(l.t[tMatricula].toString()));
            v.set(QStringLiteral("operacao"), QStringLiteral("I"));
            v.set(QStringLiteral("regime"), QStringLiteral("1"));
            v.set(QStringLiteral("situacaoFuncional"), situacao);
            v.set(QStringLiteral("tipoServidor"), QStringLiteral("1"));
            // The index is never negative for a line, as only groups with a type were let through.
            v.set(QStringLiteral("tipoVinculo"), h.tipos[l.f.tipo]);
            v.set(QStringLiteral("dataIngressoOrgao"), dia);
            v.set(QStringLiteral("dataIngressoCarreira"), dia);
            v.set(QStringLiteral("dataExercicioCargo"), dia);
            XmlElement& org = v.add(QStringLiteral("orgao"));
            org.set(QStringLiteral("nome"), h.orgaos[l.f.orgao].nome);
            org.set(QStringLiteral("poder"), QStringLiteral("1"));
            servidor(v.add(QStringLiteral("servidor")), l);
            cargo(v, h, l);
            XmlElement& hf = v.add(QStringLiteral("historicosFuncionaisRpps"));
            hf.set(QStringLiteral("descricaoLocalTrabalho"), QString());
            hf.set(QStringLiteral("abonoPermanencia"), QStringLiteral("0"));
            for (const char* vazio : {"dataFimRgps", "dataInicioAbonoPermanencia", "dataInicioRgps",
                     "dataPublicacaoCessao", "dataSaidaCargo", "descricaoAtoNomeacao", "descricaoClasseCargo",
                     "descricaoDuracaoJornada"})
                hf.set(QLatin1String(vazio), QString());
            hf.set(QStringLiteral("descricaoPadraoCargo"), QStringLiteral("I"));
            hf.set(QStringLiteral("descricaoPortariaCessao"), QString());
            hf.set(QStringLiteral("periodoRgps"), QString());
            hf.set(QStringLiteral("situacaoFuncional"), situacao);
            // The same day as the three entry dates above: the admission in a registration's first
            // period, the first of the month in a later one.
            hf.set(QStringLiteral("dataMovimentacao"), dia);
            arq.write(v);
        }
        // Outside the condition, so the count reaches the total even though many lines write no
        // element.
        prog(++n);
    }
}

// Reads the sequence once, sums and lines mixed, and builds one element at a time. A competence's
// sum comes before its lines, so it may arrive before it is known whether its person and bond have
// a line at all. Sums therefore wait in somasDoPar until a line claims them; without one they are
// dropped.
void historicoFinanceiro(db::Transaction& tx, const Opcoes& o, Arquivo& arq, Progresso& prog)
{
    const Cadastros h = lerCadastros(tx);
    Sequencia linhas(falhaTemporario(QStringLiteral("das linhas do histórico")));
    prog.total = lerHistorico(tx, o, true, h, linhas);

    // A competence's three sums of a person's bond.
    struct Soma
    {
        QString ano, mes;
        sys::Currency bruta, cargoSoma, contribuicao;
    };
    // One element per run of lines of the same bond; after its lines, the sums of each
    // person the run's lines came under, in order.
    std::optional<XmlElement> atual;
    QString matriculaAtual;
    std::vector<Soma> somasAtuais;
    // Ends the element: the sums go in after everything the lines added, and it is then written
    // and forgotten. It does nothing when no element is open, as at the first line or in a run
    // without lines.
    auto fechar = [&] {
        if (!atual)
            return;
        for (const Soma& s : somasAtuais) {
            XmlElement& d = atual->add(QStringLiteral("dadosHistoricoFinanceiro"));
            d.set(QStringLiteral("anoContribuicao"), s.ano);
            d.set(QStringLiteral("mesContribuicao"), s.mes);
            d.set(QStringLiteral("compoeMediaBeneficio"), QStringLiteral("1"));
            d.set(QStringLiteral("decimoTerceiroSalario"), QStringLiteral("0"));
            // Year, month and a fixed day joined as text: "2023" and "05" give "20230501".
            d.set(QStringLiteral("folhaPagamento"), s.ano + s.mes + QStringLiteral("01"));
            d.set(QStringLiteral("remuneracaoBruta"), FuncaoGeral::FormatarValor(s.bruta));
            d.set(QStringLiteral("remuneracaoCargo"), FuncaoGeral::FormatarValor(s.cargoSoma));
            d.set(QStringLiteral("remuneracaoContrib"), FuncaoGeral::FormatarValor(s.contribuicao));
        }
        somasAtuais.clear();
        arq.write(*atual);
        atual.reset();
    };

    // The person (by name and CPF) and bond of the records passing, with their sums until
    // a line of theirs takes them into the element.
    QString nomePar, cpfPar, matriculaPar;
    bool temPar = false, parNoElemento = false;
    std::vector<Soma> somasDoPar;

    CortePeriodos corte;
    int n = 0;
    Sequencia::Cursor cursor(linhas);
    for (QByteArrayView lido; cursor.proximo(lido);) {
        const Registro l(lido);
        // A change of name, CPF or registration starts a new pair, compared as compararLinhas
        // sorts them. Sums still waiting for the pair before are discarded, as no line of theirs
        // came.
        if (!temPar || data::compararNomeComoBanco(nomePar, l.t[tNome]) != 0 || compararTexto(cpfPar, l.t[tCpf]) != 0
            || compararTexto(matriculaPar, l.t[tMatricula]) != 0) {
            temPar = true;
            parNoElemento = false;
            nomePar = l.t[tNome].toString();
            cpfPar = l.t[tCpf].toString();
            matriculaPar = l.t[tMatricula].toString();
            somasDoPar.clear();
        }
        // With January to March read and only February typed, the January and February sums wait,
        // the February line takes them into the element, and the March sum then goes straight into
        // it.
        if (l.f.especie == kSoma) {
            (parNoElemento ? somasAtuais : somasDoPar)
                .push_back({l.t[tAno].toString(), l.t[tMes].toString(), l.f.bruta, l.f.cargoSoma, l.f.contribuicao});
            continue;
        }
        // The element before must be closed first, while somasAtuais still holds only its own
        // sums. The registration alone decides, so lines that follow under another person with the
        // same registration stay in the same element.
        if (!atual || l.t[tMatricula] != matriculaAtual) {
            fechar();
            matriculaAtual = l.t[tMatricula].toString();
            atual.emplace(QStringLiteral("historicosFinanceiros"));
            atual->set(QStringLiteral("operacao"), QStringLiteral("I"));
            XmlElement& vf = atual->add(QStringLiteral("vinculoFuncional"));
            XmlElement& org = vf.add(QStringLiteral("orgao"));
            org.set(QStringLiteral("nome"), h.orgaos[l.f.orgao].nomePlano);
            org.set(QStringLiteral("poder"), QStringLiteral("1"));
            servidor(vf.add(QStringLiteral("servidor")), l);
            vf.set(QStringLiteral("tipoServidor"), QStringLiteral("1"));
            vf.set(QStringLiteral("regime"), QStringLiteral("1"));
        }
        // The pair's first line claims the sums that waited for it, in their order; from here on
        // its sums no longer wait.
        if (!parNoElemento) {
            parNoElemento = true;
            somasAtuais.insert(somasAtuais.end(), somasDoPar.begin(), somasDoPar.end());
            somasDoPar.clear();
        }
        // The cut compares the registration exactly, as the test for a new element does, so an
        // element's first line always gives a period and with it the dates, registration and post.
        // A later cut within the element sets the dates again and adds another post and history
        // entry.
        if (const auto periodo = cortar(corte, h, l)) {
            const QString dia = data(*periodo);
            // The child was added when the element was opened, so the pointer is there to be
            // followed.
            XmlElement& vf = *atual->child(QStringLiteral("vinculoFuncional"));
            vf.set(QStringLiteral("dataIngressoOrgao"), dia);
            vf.set(QStringLiteral("dataExercicioCargo"), dia);
            vf.set(QStringLiteral("dataIngressoCarreira"), dia);
            vf.set(QStringLiteral("matricula"), l.t[tMatricula].toString());
            vf.set(QStringLiteral("situacaoFuncional"), QStringLiteral("1"));
            vf.set(QStringLiteral("tipoVinculo"), h.tipos[l.f.tipo]);
            cargo(vf, h, l);
            vf.add(QStringLiteral("historicoFuncionalRpps")).set(QStringLiteral("situacaoFuncional"), QStringLiteral("1"));
        }
        prog(++n);
    }
    // The last element has no following registration to close it.
    fechar();
}

} // namespace siprev_impl
} // namespace

// Makes one file and returns its path. An empty folder means the current one. The entity is
// written as soon as the file is opened, and an exception from the record functions leaves before
// the commit.
QString gerar(db::Transaction& tx, Arquivo a, const Opcoes& o)
{
    using namespace siprev_impl;
    const QString caminho = QDir(o.pasta.isEmpty() ? QStringLiteral(".") : o.pasta).filePath(nomeArquivo(a));
    // Both the enumeration and the writer class are called Arquivo, and the using directive makes
    // the bare name ambiguous here, so each is written with its namespace.
    siprev_impl::Arquivo arq(tx, caminho);
    Progresso prog {o, textoProgresso(a)};
    switch (a) {
    case siprev::Arquivo::Servidores: servidores(tx, o, arq, prog); break;
    case siprev::Arquivo::Dependentes: dependentes(tx, o, arq, prog); break;
    case siprev::Arquivo::Orgaos: orgaos(tx, arq, prog); break;
    case siprev::Arquivo::Carreiras: carreiras(tx, arq, prog); break;
    case siprev::Arquivo::Cargos: cargos(tx, arq, prog); break;
    case siprev::Arquivo::HistoricoFuncional: historicoFuncional(tx, o, arq, prog); break;
    case siprev::Arquivo::HistoricosFinanceiros: historicoFinanceiro(tx, o, arq, prog); break;
    }
    arq.commit();
    return caminho;
}

} // namespace integration::siprev
