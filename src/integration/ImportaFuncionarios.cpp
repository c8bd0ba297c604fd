/*
 * Turns the rows of an employee list into FUNCIONARIO and VINCULOS_FUNCIONARIO records, in two
 * passes over the same rows. Both import entry points only supply a way to walk their rows and
 * hand it to importarLinhas. There ImportadorFunc maps the current row to a LinhaImp, whose column
 * and value pairs later give the SQL text and its bound values. The first pass gathers problems
 * and ends the run if it finds one; the second maps each row again, finds or creates person, post
 * and bond, and closes with a single commit. A walk must therefore give the same rows in the same
 * order both times.
 */
#include "integration/ImportaFuncionarios.h"

#include "data/FuncaoGeral.h"
#include "integration/TrocaFuncionarios.h"
#include "platform/dataset/ClientDataset.h"
#include "platform/dataset/PacketRows.h"

#include <QHash>
#include <QSet>
#include <QStringList>

namespace integration {

namespace {

using ValoresImp = std::vector<std::pair<QString, db::Value>>;

// Day zero of the OLE date count, written for a missing date where dataCampo is asked to. It is a
// valid date, so the required-value check takes it as filled in.
const QDate kDataZeroImp(1899, 12, 30);

// Texts copied from the file in both modes.
const char* const kPessoaArquivo[] = {
    "NOME", "ANOADIMISS", "CPF", "RUA", "NRUA", "COMPLEMENTO", "BAIRRO", "CEP", "TELEFONE1", "TELEFONE2",
    "GRAU_INSTRUCAO", "RG", "ORG_EMISSOR", "RG_UFORGEMIS", "CTPS", "SERIE_CTPS", "UF_CTPS", "PIS_PASEP",
    "CAMINHO_FOTO", "T_ELEITOR", "ESTADO_CIVIL", "SEXO", "NACIONALIDADE", "CAPCIVIL", "SIT_IMOVEL",
    "SIT_IMOVEL_OUTROS", "ALVARA_16ANOS", "TIPO_PIS_PASEP", "PAI", "MAE", "POREM", "ZONA_ELEITORAL",
    "SECAO_ELEITORAL", "PAIS_ESTRANGEIRO", "ID_CURSO", "ID_ESPECIALIZACAO", "RACA_COR", "RELIGIAO_CULTO",
    "RELIGIAO_CULTO_OUTRO", "EMAIL", "CIDADE", "UF"};

// Required columns of the person and the bond (the register's rules).
const char* const kPessoaObrigatorios[] = {
    "NOME", "DATANASC", "CPF", "RUA", "NRUA", "BAIRRO", "CEP", "COD_IBGE", "GRAU_INSTRUCAO", "RG", "ORG_EMISSOR",
    "T_ELEITOR", "ESTADO_CIVIL", "SEXO", "MAE", "CD_NATURALIDADE", "NACIONALIDADE", "CAPCIVIL", "DATA_EMISS_RG",
    "ZONA_ELEITORAL", "SECAO_ELEITORAL", "TIPO_PIS_PASEP"};
// When an other-system post is to be found by name, checar judges CARGO by that name, because the
// code is not known yet.
const char* const kVinculoObrigatorios[] = {"CARGO", "HORAS_TRAB", "BANCO", "AGENCIA", "CONTA", "DAT_ADMISS"};

// Column widths of the register, where a file field may be wider.
const QHash<QString, int>& largurasImp()
{
    // Built on the first call and shared afterwards. MATRICULA and CARGO_NOME are not in the value
    // lists of a row, so checar measures those two by separate calls.
    static const QHash<QString, int> w = [] {
        QHash<QString, int> h;
        const std::pair<const char*, int> t[] = {
            {"NOME", 50}, {"ANOADIMISS", 4}, {"CPF", 15}, {"COD_DESLIGA", 2}, {"RUA", 30}, {"NRUA", 5},
            {"COMPLEMENTO", 20}, {"BAIRRO", 25}, {"CEP", 9}, {"UF", 2}, {"CIDADE", 20}, {"TELEFONE1", 15},
            {"TELEFONE2", 15}, {"COD_IBGE", 8}, {"GRAU_INSTRUCAO", 30}, {"RG", 20}, {"ORG_EMISSOR", 6},
            {"RG_UFORGEMIS", 2}, {"CTPS", 7}, {"SERIE_CTPS", 5}, {"UF_CTPS", 2}, {"PIS_PASEP", 11},
            {"TIPO_PIS_PASEP", 1}, {"T_ELEITOR", 20}, {"ZONA_ELEITORAL", 3}, {"SECAO_ELEITORAL", 3},
            {"ESTADO_CIVIL", 30}, {"SEXO", 1}, {"NACIONALIDADE", 30}, {"CD_NATURALIDADE", 8},
            {"CID_NASC_ESTRANGEIRO", 60}, {"PAIS_ESTRANGEIRO", 60}, {"CAPCIVIL", 30}, {"ALVARA_16ANOS", 1},
            {"PAI", 100}, {"MAE", 100}, {"POREM", 15}, {"SIT_IMOVEL", 1}, {"SIT_IMOVEL_OUTROS", 30}, {"RACA_COR", 1},
            {"RELIGIAO_CULTO", 1}, {"RELIGIAO_CULTO_OUTRO", 30}, {"EMAIL", 60}, {"CAMINHO_FOTO", 500},
            {"MATRICULA", 8}, {"COD_ADM", 2}, {"COD_DESLIG", 2}, {"MOTIV_AFAST", 30}, {"BANCO", 3},
            {"AGENCIA", 5}, {"CONTA", 12}, {"CARGO_NOME", 70}};
        for (const auto& [n, l] : t)
            h.insert(QString::fromLatin1(n), l);
        return h;
    }();
    return w;
}

// Null and blank text both become a null value, so a field holding only spaces counts as missing
// in checar and is stored as NULL, not as an empty string.
db::Value textoCampo(const ds::Field& f)
{
    if (f.isNull())
        return {};
    const QString t = f.value().toString().trimmed();
    return t.isEmpty() ? db::Value() : db::Value(t);
}

// Only null and blank text are empty. A number is never empty here, so a required numeric column
// holding 0 passes.
bool vazioImp(const db::Value& v)
{
    return v.isNull() || (v.holds<QString>() && v.toString().trimmed().isEmpty());
}

// A date field or a date-and-time one taken as a date; empty becomes the zero date when asked.
db::Value dataCampo(const ds::Field& f, bool zeroSeVazio)
{
    // An invalid date takes the same path as a null one. With zeroSeVazio false the result is
    // null, which lets a required date be reported as missing.
    const QDate d = f.isNull() ? QDate() : f.asDate();
    if (d.isValid())
        return db::Value(d);
    return zeroSeVazio ? db::Value(kDataZeroImp) : db::Value();
}

// Blank stays empty, because an empty registration later means "give this bond a new number";
// padding it would look up 0000000 instead. "123" becomes "0000123", and text already longer than
// seven characters is left uncut.
QString pad7Imp(const QString& m)
{
    return m.trimmed().isEmpty() ? QString() : m.trimmed().rightJustified(7, QLatin1Char('0'));
}

// One row of the list, mapped and judged. A row is good only when faltas, longos and invalido are
// all empty; the first pass of importarLinhas reads those three, the second uses the values.
struct LinhaImp
{
    ValoresImp pessoa;
    ValoresImp vinculo;
    QString matricula;       // as the bond will be registered; empty: a new one
    QString matriculaArquivo;
    QString nome;
    QString cpf;
    QString cargoNome;       // other-system: the post by name
    QStringList faltas;
    QStringList longos;
    QString invalido;
};

// Appends without looking for the same name. A column put in twice would appear twice in the SQL,
// while valor would still find only the first.
void porImp(ValoresImp& v, const char* nome, const db::Value& valor)
{
    v.emplace_back(QString::fromLatin1(nome), valor);
}

// Maps the row the list stands on, keeping what would otherwise be asked of the database again for
// each row: the post codes, the entity's municipality code and the city lookups. One instance
// serves both passes, so the second finds its cities already in the caches.
class ImportadorFunc
{
public:
    ImportadorFunc(db::Transaction& tx, ds::ClientDataset& lista, const OpcoesImportacao& o)
        : m_lista(lista)
        , m_o(o)
        , m_municipio(tx, QStringLiteral("SELECT FIRST 1 COD_IBGE FROM MUNICIPIO WHERE NOME_MUNICIPIO = :NOME AND "
                                         "COD_UF = :UF"))
        , m_naturalidade(tx, QStringLiteral("SELECT FIRST 1 COD_IBGE FROM MUNICIPIO WHERE NOME_MUNICIPIO STARTING "
                                            "WITH :NOME AND COD_UF = :UF"))
    {
        // The municipality code given to an address whose city is not found in MUNICIPIO.
        m_codIbgeEntidade = db::scalar(tx, QStringLiteral("SELECT FIRST 1 COD_IBGE FROM ENTIDADE WHERE ENT_PADRAO = 'S'"))
                                .toString()
                                .trimmed();
        db::Query c(tx, QStringLiteral("SELECT CODIGO FROM CARGOS"));
        c.execute();
        while (c.next())
            m_cargos.insert(c.value(0).toInt());
    }

    // Reads the list's current row and leaves the cursor where it is. Which columns are added, and
    // in what order, may depend on the mode but never on the row's values: importarLinhas builds
    // each statement from the first row that needs it and binds later rows to the same text.
    LinhaImp montar()
    {
        const bool proprio = m_o.modo == ModoImportacao::Proprio;
        auto f = [this](const char* n) -> const ds::Field& { return m_lista.fieldByName(QString::fromLatin1(n)); };
        LinhaImp l;
        l.matriculaArquivo = f("MATRICULA").isNull() ? QString() : f("MATRICULA").value().toString();
        l.nome = f("NOME").isNull() ? QString() : f("NOME").value().toString().trimmed();
        l.cpf = f("CPF").isNull() ? QString() : f("CPF").value().toString().trimmed();
        // The own layout's registration is taken as written, apart from outer spaces; another
        // system's is brought to seven digits so that it can match the stored form.
        l.matricula = proprio ? l.matriculaArquivo.trimmed() : pad7Imp(l.matriculaArquivo);

        ValoresImp& p = l.pessoa;
        // Integer fields keep their number; the others go through textoCampo and so are trimmed,
        // with blanks turned to null.
        for (const char* n : kPessoaArquivo)
            porImp(p, n, f(n).kind() == ds::FieldKind::Integer ? f(n).value() : textoCampo(f(n)));
        porImp(p, "DATANASC", dataCampo(f("DATANASC"), true));
        // Other-system rows all get the one moment held in the options, so a run has a single
        // registration time however long it takes.
        porImp(p, "DATAREG",
            proprio ? (f("DATAREG").isNull() ? db::Value(QDateTime(kDataZeroImp, QTime(0, 0))) : f("DATAREG").value())
                    : db::Value(m_o.agora));
        if (proprio) {
            porImp(p, "DEPENDENTE", f("DEPENDENTE").value());
        } else {
            // The other layout's value is read as text and must parse: blank gives null, "3" gives
            // 3, and "abc" sets invalido, which refuses the row before the 0 left in n could be
            // written.
            const QString d = f("DEPENDENTE").isNull() ? QString() : f("DEPENDENTE").value().toString().trimmed();
            bool ok = true;
            const int n = d.isEmpty() ? 0 : d.toInt(&ok);
            if (!ok)
                l.invalido = QStringLiteral("DEPENDENTE \"%1\" não é um número").arg(d);
            porImp(p, "DEPENDENTE", d.isEmpty() ? db::Value() : db::Value(std::int64_t(n)));
        }
        porImp(p, "DAT_DESLIGA", db::Value());
        // The own layout's person gets a fixed "00"; the file's COD_DESLIGA goes to the bond's
        // COD_DESLIG further down.
        porImp(p, "COD_DESLIGA", proprio ? db::Value(QStringLiteral("00")) : textoCampo(f("COD_DESLIGA")));
        if (proprio) {
            porImp(p, "COD_IBGE", textoCampo(f("COD_IBGE")));
            porImp(p, "CD_NATURALIDADE", textoCampo(f("CD_NATURALIDADE")));
            porImp(p, "CID_NASC_ESTRANGEIRO", textoCampo(f("CID_NASC_ESTRANGEIRO")));
        } else {
            const QString uf = textoCampo(f("UF")).toString();
            // An unknown city does not refuse the row, since municipio falls back to the entity's
            // code. COD_IBGE is reported as missing only if that code is blank too.
            porImp(p, "COD_IBGE", db::Value(municipio(textoCampo(f("CIDADE")).toString(), uf)));
            porImp(p, "CD_NATURALIDADE", db::Value(naturalidade(textoCampo(f("CD_NATURALIDADE")).toString(), uf)));
        }
        // Both dates stay null when empty, not the zero date, so an own-layout row without
        // DATA_EMISS_RG is refused by checar.
        db::Value emissRg = dataCampo(f("DATA_EMISS_RG"), false);
        db::Value emissCtps = dataCampo(f("DATA_EMISS_CTPS"), false);
        // Another system may leave the identity card's date out: the register requires one.
        if (!proprio && emissRg.isNull())
            emissRg = db::Value(m_o.agora.date());
        porImp(p, "DATA_EMISS_RG", emissRg);
        porImp(p, "DATA_EMISS_CTPS", emissCtps);
        porImp(p, "ALTERA", db::Value(QStringLiteral("N")));

        ValoresImp& v = l.vinculo;
        // A blank code becomes null, but text that is not a number would become 0 without notice.
        // Refusing such text is the work of checarOpcoes, which has to run before the import.
        auto codigo = [](const QString& c) { return c.trimmed().isEmpty() ? db::Value() : db::Value(c.trimmed().toLongLong()); };
        porImp(v, "ORGAO", codigo(m_o.orgao));
        porImp(v, "CD_UNID_ORC", codigo(m_o.unidOrc));
        porImp(v, "SETOR", codigo(m_o.setor));
        porImp(v, "DEPARTAMENTO", codigo(m_o.departamento));
        porImp(v, "LOTACAO", codigo(m_o.lotacao));
        porImp(v, "FONTE", codigo(m_o.fonte));
        porImp(v, "VINCULO", m_o.vinculo ? db::Value(*m_o.vinculo) : db::Value());
        if (proprio) {
            porImp(v, "CARGO", f("CARGO").value());
            porImp(v, "FUNCAO", codigo(m_o.funcao));
        } else {
            l.cargoNome = textoCampo(f("CARGO")).toString();
            // The null keeps a place for CARGO in the column list; importarLinhas overwrites it
            // once the post has been found or created by name.
            porImp(v, "CARGO", m_o.cargoDaLinha ? f("CD_CARGO").value() : db::Value());
            porImp(v, "FUNCAO", f("FUNCAO").value());
        }
        for (const char* n : {"MOTIV_AFAST", "COD_ADM", "BANCO", "CONTA", "AGENCIA"})
            porImp(v, n, textoCampo(f(n)));
        porImp(v, "HORAS_TRAB", f("HORAS_TRAB").value());
        porImp(v, "HORA_SEM", db::Value(f("HORA_SEM").isNull() ? std::int64_t(0) : f("HORA_SEM").asInt()));
        // DAT_ADMISS is required, yet only an own-layout row can fail for lacking it: another
        // system's empty date becomes the zero date and passes.
        porImp(v, "DAT_ADMISS", dataCampo(f("DAT_ADMISS"), !proprio));
        porImp(v, "COD_DESLIG", textoCampo(f(proprio ? "COD_DESLIGA" : "COD_DESLIG")));
        // Present for the own layout only, so updating a bond from another system's file leaves
        // the stored DATA_DESLIG as it was.
        if (proprio)
            porImp(v, "DATA_DESLIG", dataCampo(f("DATA_DESLIG"), false));
        // From here on the values are fixed and not taken from the file. They are in the column
        // list like the rest, so updating an existing bond sets them again over what it held.
        porImp(v, "CD_NIVSAL", db::Value());
        porImp(v, "HORAS_DIA", db::Value(std::int64_t(0)));
        for (const char* n : {"PROCESSA", "INFSEFIP", "ATIVO"})
            porImp(v, n, db::Value(QStringLiteral("S")));
        porImp(v, "AGENT_NOCIV", db::Value(QStringLiteral("00")));
        for (const char* n : {"FIXAR_BASE_PM", "SAL_PROP_CH", "IRRF_BRUTO_2VINCULOS", "DEDUZIR_INNS_OUTROVINC",
                              "DEDUZIR_IR_OUTROVINC", "INSS_BRUTO_2VINCULOS", "INO_TETO_MAX", "CONTRA_CHEQUE", "PIRRF",
                              "PINSS", "NIVEL", "APOSENTADO"})
            porImp(v, n, db::Value(QStringLiteral("N")));
        // Runs last because it judges the finished value lists; a column added after this call
        // would escape the checks.
        checar(l);
        return l;
    }

    // Linear search giving the first match, and a null value when the name is absent, so a
    // required column that was never added is reported as missing.
    static db::Value valor(const ValoresImp& v, const QString& nome)
    {
        for (const auto& [n, x] : v)
            if (n == nome)
                return x;
        return {};
    }

    // Only records problems and throws nothing, so one row can report all its missing and overlong
    // columns together. It also runs in the second pass, where its results are not read.
    void checar(LinhaImp& l) const
    {
        for (const char* n : kPessoaObrigatorios)
            if (vazioImp(valor(l.pessoa, QString::fromLatin1(n))))
                l.faltas << QString::fromLatin1(n);
        for (const char* n : kVinculoObrigatorios) {
            // The name stands in for the code here: a post name not yet in CARGOS is accepted,
            // since the writing pass creates it.
            if (QLatin1String(n) == QLatin1String("CARGO") && m_o.modo == ModoImportacao::Outros && !m_o.cargoDaLinha) {
                if (l.cargoNome.isEmpty())
                    l.faltas << QStringLiteral("CARGO");
                continue;
            }
            if (vazioImp(valor(l.vinculo, QString::fromLatin1(n))))
                l.faltas << QString::fromLatin1(n);
        }
        // A null code is passed over, being either already in faltas or waiting for the lookup by
        // name.
        const db::Value cargo = valor(l.vinculo, QStringLiteral("CARGO"));
        if (!cargo.isNull() && !m_cargos.contains(cargo.toInt()))
            l.invalido = QStringLiteral("o cargo %1 não está cadastrado").arg(cargo.toInt());
        // A name without a listed width gives 0 and is not measured, nor are values that are not
        // text. The limit itself is allowed: a NOME of 50 characters passes, one of 51 is
        // reported.
        auto largura = [&](const QString& nome, const db::Value& x) {
            const int w = largurasImp().value(nome, 0);
            if (w > 0 && x.holds<QString>() && x.toString().size() > w)
                l.longos << nome;
        };
        for (const auto& [n, x] : l.pessoa)
            largura(n, x);
        for (const auto& [n, x] : l.vinculo)
            largura(n, x);
        // Measured as it will be stored, that is after the padding to seven.
        largura(QStringLiteral("MATRICULA"), db::Value(l.matricula));
        largura(QStringLiteral("CARGO_NOME"), db::Value(l.cargoNome));
    }

    // Exact name and state to municipality code, asked of the database once per pair. Misses are
    // cached as well, under the entity's code.
    QString municipio(const QString& cidade, const QString& uf)
    {
        // The separator keeps pairs apart that would otherwise join to the same key, such as "AB"
        // with "C" and "A" with "BC".
        const QString chave = cidade + QLatin1Char('\x1f') + uf;
        auto it = m_cidades.constFind(chave);
        if (it != m_cidades.constEnd())
            return *it;
        m_municipio.bind(QStringLiteral("NOME"), cidade);
        m_municipio.bind(QStringLiteral("UF"), uf);
        m_municipio.execute();
        const QString cod = m_municipio.next() ? m_municipio.value(0).toString().trimmed() : m_codIbgeEntidade;
        m_municipio.close();
        m_cidades.insert(chave, cod);
        return cod;
    }

    // Looks the birthplace up by the beginning of its name. An empty beginning would match any
    // city of the state, so it skips the query and keeps "0000000", as does a name with no match;
    // the required CD_NATURALIDADE thus does not fail for an unknown place.
    QString naturalidade(const QString& inicio, const QString& uf)
    {
        const QString chave = inicio + QLatin1Char('\x1f') + uf;
        auto it = m_naturais.constFind(chave);
        if (it != m_naturais.constEnd())
            return *it;
        QString cod = QStringLiteral("0000000");
        if (!inicio.isEmpty()) {
            m_naturalidade.bind(QStringLiteral("NOME"), inicio);
            m_naturalidade.bind(QStringLiteral("UF"), uf);
            m_naturalidade.execute();
            if (m_naturalidade.next())
                cod = m_naturalidade.value(0).toString().trimmed();
            m_naturalidade.close();
        }
        m_naturais.insert(chave, cod);
        return cod;
    }

private:
    // The list and the options are held by reference, so both must outlive the importer, and the
    // caller moves the list between calls to montar.
    ds::ClientDataset& m_lista;
    const OpcoesImportacao& m_o;
    db::Query m_municipio;
    db::Query m_naturalidade;
    QString m_codIbgeEntidade;
    // Filled once by the constructor. Posts created during the run are not added, which does no
    // harm because the check pass is over by then.
    QSet<std::int64_t> m_cargos;
    QHash<QString, QString> m_cidades;
    QHash<QString, QString> m_naturais;
};

// Builds the text only; bindImp supplies the values. With columns A and B, extra C and retorno D
// on table T it gives "INSERT INTO T (A, B, C) VALUES (:A, :B, :C) RETURNING D". Names go in
// unquoted, so they must come from the code and never from the file.
QString insertImp(const QString& tabela, const ValoresImp& v, const QString& extra, const QString& retorno)
{
    QStringList cols, params;
    for (const auto& [n, x] : v) {
        cols << n;
        params << QLatin1Char(':') + n;
    }
    return QStringLiteral("INSERT INTO %1 (%2%3) VALUES (%4%5)%6")
        .arg(tabela, cols.join(QStringLiteral(", ")), extra.isEmpty() ? QString() : QStringLiteral(", ") + extra,
             params.join(QStringLiteral(", ")),
             extra.isEmpty() ? QString() : QStringLiteral(", :") + extra,
             retorno.isEmpty() ? QString() : QStringLiteral(" RETURNING ") + retorno);
}

// The key has its own parameter, CHAVE__, so it cannot clash with a column being set. Columns A
// and B with key K give "UPDATE T SET A = :A, B = :B WHERE K = :CHAVE__".
QString updateImp(const QString& tabela, const ValoresImp& v, const QString& extra, const QString& chave)
{
    QStringList sets;
    for (const auto& [n, x] : v)
        sets << QStringLiteral("%1 = :%1").arg(n);
    if (!extra.isEmpty())
        sets << QStringLiteral("%1 = :%1").arg(extra);
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :CHAVE__").arg(tabela, sets.join(QStringLiteral(", ")), chave);
}

// Binds by name, so the list must hold the same columns as the one the statement was built from;
// extra columns and CHAVE__ are left for the caller to bind.
void bindImp(db::Query& q, const ValoresImp& v)
{
    for (const auto& [n, x] : v)
        q.bind(n, x);
}

} // namespace

// Without gMatricula, "0000123" gives "0000124", and an empty text counts as 0 and gives
// "0000001".
QString proximaMatricula(const QString& maior, bool gMatricula)
{
    if (gMatricula)
        return FuncaoGeral::GMatricula(maior.trimmed().isEmpty() ? QStringLiteral("0000000") : maior.trimmed());
    return QString::number(maior.trimmed().toLongLong() + 1).rightJustified(7, QLatin1Char('0'));
}

QString checarOpcoes(db::Transaction& tx, const OpcoesImportacao& o)
{
    // Text that is not a whole number counts as not existing and is not queried. The table name is
    // put into the SQL as text, so only the literals below may be passed; the code itself is
    // bound.
    auto existe = [&tx](const char* tabela, const QString& codigo) {
        bool ok = false;
        const qlonglong c = codigo.trimmed().toLongLong(&ok);
        if (!ok)
            return false;
        return db::scalar(tx, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CODIGO = :C").arg(QLatin1String(tabela)),
                          {{QStringLiteral("C"), db::Value(std::int64_t(c))}})
                   .toInt()
               > 0;
    };
    if (!existe("FONTE", o.fonte))
        return QStringLiteral("Campo Fonte não preenchido!");
    if (!existe("LOTACAO", o.lotacao))
        return QStringLiteral("Campo Lotação não preenchido!");
    if (!existe("ORGAO", o.orgao))
        return QStringLiteral("Campo Órgão não preenchido!");
    if (!existe("UNID_ORC", o.unidOrc))
        return QStringLiteral("Campo Unid. Orç. não preenchido");
    if (!existe("SETOR", o.setor))
        return QStringLiteral("Campo Setor não preenchido");
    if (!existe("DEPARTAMENTO", o.departamento))
        return QStringLiteral("Campo Departamento não preenchido");
    if (!o.vinculo)
        return QStringLiteral("Campo Vínculo Empregatício não preenchido");
    // The only optional box: blank is accepted, but a code typed in must exist in CARGOS.
    if (!o.funcao.trimmed().isEmpty() && !existe("CARGOS", o.funcao))
        return QStringLiteral("Campo Cargo não preenchido");
    return {};
}

namespace {

// Goes through the rows to import: `visitar(position from 1)` with the list on each row in turn.
using PercorrerLinhas = std::function<void(const std::function<void(int)>& visitar)>;

// Shared by both entry points. The list must stand on the right row whenever the visitor is
// called, because ImportadorFunc reads it directly.
ResultadoImportacao importarLinhas(db::Transaction& tx, ds::ClientDataset& lista, const PercorrerLinhas& percorrer,
                                   const OpcoesImportacao& o, const std::function<void(int, int)>& progresso)
{
    ResultadoImportacao r;
    ImportadorFunc imp(tx, lista, o);

    // The whole list first: nothing is written while a row is bad.
    int total = 0;
    // The row count is known only after this walk, so the last position seen becomes the total
    // that progresso is told in the second.
    percorrer([&](int pos) {
        total = pos;
        const LinhaImp l = imp.montar();
        QStringList problemas;
        if (!l.faltas.isEmpty())
            problemas << QStringLiteral("falta preencher %1").arg(l.faltas.join(QStringLiteral(", ")));
        if (!l.longos.isEmpty())
            problemas << QStringLiteral("texto longo demais em %1").arg(l.longos.join(QStringLiteral(", ")));
        if (!l.invalido.isEmpty())
            problemas << l.invalido;
        if (!problemas.isEmpty())
            r.erros.push_back({l.matriculaArquivo, l.nome,
                               QStringLiteral("Linha %1 do arquivo: %2.").arg(pos).arg(problemas.join(QStringLiteral("; ")))});
    });
    // Only reads have happened so far, so the transaction is left to the caller with neither
    // commit nor rollback.
    if (!r.erros.empty())
        return r;

    const bool proprio = o.modo == ModoImportacao::Proprio;
    const bool gMatricula =
        db::scalar(tx, QStringLiteral("SELECT FIRST 1 GER_MATRICULA FROM PARAMS_SYSTEM")).toString().trimmed()
        == QLatin1String("01");
    // An empty table gives '0', from which plain numbering starts at 0000001.
    QString maior = db::scalar(tx, QStringLiteral("SELECT COALESCE(MAX(MATRICULA), '0') FROM VINCULOS_FUNCIONARIO"))
                        .toString()
                        .trimmed();

    // The left join finds the bond even when its person record is absent. The owner's CPF is then
    // empty and differs from the row's, which the check pass has made sure is filled in.
    db::Query vinculoPorMatricula(tx, QStringLiteral("SELECT VF.CD_FUNCIONA, F.CPF FROM VINCULOS_FUNCIONARIO VF "
                                                     "LEFT JOIN FUNCIONARIO F ON F.MATRICULA = VF.CD_FUNCIONA "
                                                     "WHERE VF.MATRICULA = :M"));
    // The lowest person number of the CPF, taken here: an ORDER BY on the key lets the server walk the
    // whole key index for a CPF it does not hold, once per row.
    db::Query pessoaPorCpf(tx, QStringLiteral("SELECT MATRICULA FROM FUNCIONARIO WHERE CPF = :CPF"));
    db::Query cargoPorNome(tx, QStringLiteral("SELECT FIRST 1 CODIGO FROM CARGOS WHERE NOME = :NOME ORDER BY CODIGO"));
    db::Query novoCargo(tx, QStringLiteral("INSERT INTO CARGOS (NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO, TIPO_ATS) "
                                           "VALUES (:NOME, '5-EXECUCAO', 0, '000000', 'N', '1') RETURNING CODIGO"));
    // Prepared when first needed, because their text comes from a row's column list, and then
    // reused. A run that only adds people never prepares the updates.
    std::optional<db::Query> novaPessoa, alteraPessoa, novoVinculo, alteraVinculo;

    QString atual;
    try {
        percorrer([&](int pos) {
            if (progresso)
                progresso(pos, total);
            LinhaImp l = imp.montar();
            // Remembered outside the walk so that the handler below can say which row was being
            // written.
            atual = l.matriculaArquivo;
            std::optional<std::int64_t> pessoa;
            bool vinculoExiste = false;
            // An empty registration cannot belong to an existing bond, so the lookup is skipped
            // and a number is given further down.
            if (!l.matricula.isEmpty()) {
                vinculoPorMatricula.bind(QStringLiteral("M"), l.matricula);
                vinculoPorMatricula.execute();
                if (vinculoPorMatricula.next()) {
                    vinculoExiste = true;
                    const std::int64_t dono = vinculoPorMatricula.value(0).toInt();
                    const QString cpfDono = vinculoPorMatricula.value(1).toString().trimmed();
                    vinculoPorMatricula.close();
                    // The return ends this row, not the walk. The own layout never touches a bond
                    // that exists, and the person's data stays unchanged too.
                    if (proprio) {
                        ++r.pulados;
                        return;
                    }
                    // The number belongs to someone else, so the row is reported and left out
                    // while the run goes on. A result can therefore have gravado true and still
                    // list errors.
                    if (cpfDono != l.cpf) {
                        r.erros.push_back({l.matriculaArquivo, l.nome, kMsgOutroServidor});
                        return;
                    }
                    pessoa = dono;
                } else {
                    vinculoPorMatricula.close();
                }
            }
            // Reached for a new bond only. A person already registered under this CPF gets the
            // bond added instead of a second person record.
            if (!pessoa) {
                pessoaPorCpf.bind(QStringLiteral("CPF"), l.cpf);
                pessoaPorCpf.execute();
                while (pessoaPorCpf.next())
                    if (!pessoa || pessoaPorCpf.value(0).toInt() < *pessoa)
                        pessoa = pessoaPorCpf.value(0).toInt();
                pessoaPorCpf.close();
            }
            // The update sets the whole column list, so a field left blank in the file replaces
            // the stored value with null.
            if (pessoa) {
                if (!alteraPessoa)
                    alteraPessoa.emplace(tx, updateImp(QStringLiteral("FUNCIONARIO"), l.pessoa, {}, QStringLiteral("MATRICULA")));
                bindImp(*alteraPessoa, l.pessoa);
                alteraPessoa->bind(QStringLiteral("CHAVE__"), db::Value(*pessoa));
                alteraPessoa->executeUpdate();
                ++r.pessoasAlteradas;
            } else {
                if (!novaPessoa)
                    novaPessoa.emplace(tx, insertImp(QStringLiteral("FUNCIONARIO"), l.pessoa, {}, QStringLiteral("MATRICULA")));
                bindImp(*novaPessoa, l.pessoa);
                novaPessoa->executeUpdate();
                // The new person's number comes back through the RETURNING clause; the bond needs
                // it as CD_FUNCIONA.
                pessoa = novaPessoa->value(0).toInt();
                ++r.pessoasIncluidas;
            }

            if (!proprio && !o.cargoDaLinha) {
                cargoPorNome.bind(QStringLiteral("NOME"), l.cargoNome);
                cargoPorNome.execute();
                std::optional<std::int64_t> cargo;
                if (cargoPorNome.next())
                    cargo = cargoPorNome.value(0).toInt();
                cargoPorNome.close();
                // The new post is visible to later rows of this transaction, so two rows with the
                // same unknown post name create it once.
                if (!cargo) {
                    novoCargo.bind(QStringLiteral("NOME"), l.cargoNome);
                    novoCargo.executeUpdate();
                    cargo = novoCargo.value(0).toInt();
                }
                for (auto& [n, x] : l.vinculo)
                    if (n == QLatin1String("CARGO"))
                        x = db::Value(*cargo);
            }
            // Added before either bond statement is built, so that their text includes the column.
            l.vinculo.emplace_back(QStringLiteral("CD_FUNCIONA"), db::Value(*pessoa));
            if (vinculoExiste) {
                if (!alteraVinculo)
                    alteraVinculo.emplace(tx, updateImp(QStringLiteral("VINCULOS_FUNCIONARIO"), l.vinculo, {},
                                                          QStringLiteral("MATRICULA")));
                bindImp(*alteraVinculo, l.vinculo);
                alteraVinculo->bind(QStringLiteral("CHAVE__"), db::Value(l.matricula));
                alteraVinculo->executeUpdate();
                ++r.vinculosAlterados;
            } else {
                const QString matricula = l.matricula.isEmpty() ? proximaMatricula(maior, gMatricula) : l.matricula;
                // Keeps the highest number current, counting those the file brings: after a row
                // with 0000130, the next row without a number gets 0000131 in plain numbering. The
                // comparison is of text, which follows numeric order for registrations of equal
                // length.
                if (matricula > maior)
                    maior = matricula;
                if (!novoVinculo)
                    novoVinculo.emplace(tx, insertImp(QStringLiteral("VINCULOS_FUNCIONARIO"), l.vinculo,
                                                        QStringLiteral("MATRICULA"), {}));
                bindImp(*novoVinculo, l.vinculo);
                novoVinculo->bind(QStringLiteral("MATRICULA"), db::Value(matricula));
                novoVinculo->executeUpdate();
                ++r.vinculosIncluidos;
            }
        });
        // Inside the try, so a refused commit is also rolled back and reported as FalhaImportacao.
        tx.commitRetaining();
    } catch (const std::exception& e) {
        tx.rollbackRetaining();
        throw FalhaImportacao(atual, QString::fromUtf8(e.what()));
    }
    // Set only after the commit has succeeded.
    r.gravado = true;
    return r;
}

} // namespace

// Starts again from the first row on each walk, which gives importarLinhas its two passes. The
// list is left at its end.
ResultadoImportacao importarFuncionarios(db::Transaction& tx, ds::ClientDataset& lista, const OpcoesImportacao& o,
                                         const std::function<void(int, int)>& progresso)
{
    const PercorrerLinhas percorrer = [&lista](const std::function<void(int)>& visitar) {
        int pos = 0;
        for (lista.first(); !lista.eof(); lista.next())
            visitar(++pos);
    };
    return importarLinhas(tx, lista, percorrer, o, progresso);
}

// The dataset here is a working buffer for the rows being visited, not the whole file; each walk
// reads the file from its beginning.
ResultadoImportacao importarArquivoFuncionarios(db::Transaction& tx, const QString& caminho, const OpcoesImportacao& o,
                                                const std::function<void(int, int)>& progresso, const CargosPorLinha& cargos)
{
    const bool proprio = o.modo == ModoImportacao::Proprio;
    ds::ClientDataset lote;
    troca::preparar(lote, proprio ? troca::camposFuncionario() : troca::camposOutros());
    // For another system, montar reads CD_CARGO only when cargoDaLinha is set; without it, the
    // posts chosen here have no effect.
    const QString campoCargo = proprio ? QStringLiteral("CARGO") : QStringLiteral("CD_CARGO");
    const PercorrerLinhas percorrer = [&](const std::function<void(int)>& visitar) {
        ds::percorrerLinhasPacote(caminho, lote, [&](int pos) {
            // Changes the row in memory before it is visited, and does so in both walks, so the
            // post that is checked is the post that is written.
            if (const auto it = cargos.find(pos); it != cargos.end()) {
                lote.edit();
                lote.fieldByName(campoCargo).setAsInt(it->second);
                lote.post();
            }
            visitar(pos);
        });
    };
    return importarLinhas(tx, lote, percorrer, o, progresso);
}

} // namespace integration
