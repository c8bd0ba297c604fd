/*
 * Builds one month's file in two phases: everything is read and computed in memory, then written.
 * gerarCaged checks the parameters, loads the entity, the headcount, the movements and their
 * remunerations through the caller's transaction, and fixes the movement total before opening the
 * output, because record A comes first and carries that total. lerMovimentos fills most of each
 * CagedC; salary, CNPJ and sequence are added later, just before the record builders format the
 * line. Bonds and remunerations meet in a map keyed by matrícula and year plus month, so both
 * sides must spell the key alike. The commit comes last.
 */
#include "federal/CagedGeracao.h"

#include "federal/CagedRegistros.h"

#include "data/FuncaoGeral.h"
#include "platform/textfile/Record.h"

#include <QDate>
#include <QHash>

#include <map>
#include <vector>

namespace federal {

namespace caged_geracao {

using Params = std::vector<std::pair<QString, db::Value>>;

// Runs a statement and hands it back already executed, so callers go straight to next(). A
// parameter whose name is not in the SQL is skipped without an error, which lets one list serve
// statements that use only part of it; a misspelt name is therefore skipped too.
db::Query abrirCaged(db::Transaction& tx, const QString& sql, const Params& params)
{
    db::Query q(tx, sql);
    for (const auto& [nome, valor] : params)
        if (q.hasParameter(nome))
            q.bind(nome, valor);
    q.execute();
    return q;
}

// One month in the two forms the statements need: padded text for the ANO and MES columns, dates
// for BETWEEN. March 2009 gives "2009", "03", 2009-03-01 and 2009-03-31.
struct Competencia
{
    QString ano;
    QString mes;
    QDate inicio;
    QDate fim;

    // Expects a month from 1 to 12 and does not check it; validarCaged has done so for the typed
    // month, and the previous month is derived from that one.
    static Competencia de(int ano, int mes)
    {
        Competencia c;
        c.ano = QString::number(ano).rightJustified(4, u'0');
        c.mes = QString::number(mes).rightJustified(2, u'0');
        c.inicio = QDate(ano, mes, 1);
        // The helper takes the month first and then the year, the reverse of this function's own
        // order. BETWEEN includes both ends, so this must be the last day itself and not the first
        // of the next month.
        c.fim = QDate(ano, mes, FuncaoGeral::lastdayofmonth(mes, ano));
        return c;
    }
    // Four plus two characters, such as "200903". The remuneration map builds its keys from the
    // trimmed ANO and MES columns, so a lookup succeeds only where those columns carry the same
    // zero padding.
    QString chave() const { return ano + mes; }
};

// A moving bond as read once.
struct Movimento
{
    // Kept as read, without the trimming the other texts get, because it is compared with
    // REMUNERACAO.MATRICULA, which is also taken as read. Trim both sides or neither.
    QString matricula;
    CagedC registro;
    QDate desligamento;
};

// The remunerations of one bond in one month, by payroll type.
struct Remuneracoes
{
    bool existe = false;
    bool temNormal = false;
    sys::Currency normal;
    sys::Currency maior;

    // Takes in one payroll row; no total is built up. A row of 1,000 under "N" followed by 1,500
    // under another type leaves normal at 1,000 and maior at 1,500, and valor() answers 1,000. A
    // further "N" row replaces the earlier one.
    void somar(const QString& tipoFolha, sys::Currency valor)
    {
        // The test on existe lets the first row in whatever its amount. Comparing with the initial
        // maior alone would lose a first value that is not above it.
        if (!existe || valor > maior)
            maior = valor;
        existe = true;
        if (tipoFolha.trimmed() == QLatin1String("N")) {
            temNormal = true;
            normal = valor;
        }
    }
    // The normal payroll's, else the largest.
    sys::Currency valor() const { return temNormal ? normal : maior; }
};

// lerMovimentos reads these columns by position, 0 to 18, so a new one belongs at the end, after
// C.CBOCAGED. The joins are inner: a bond without its person or its post yields no row. The alias
// VF is also what the caller's filter refers to.
const char* const kColunasVinculo =
    "SELECT VF.MATRICULA, F.PIS_PASEP, F.SEXO, F.DATANASC, F.CEP, F.GRAU_INSTRUCAO, F.CTPS, F.SERIE_CTPS, "
    "F.RACA_COR, F.UF_CTPS, F.CPF, F.NOME, VF.HORA_SEM, VF.DAT_ADMISS, VF.COD_ADM, VF.COD_DESLIG, "
    "VF.DATA_DESLIG, C.CBO, C.CBOCAGED "
    "FROM VINCULOS_FUNCIONARIO VF "
    "JOIN FUNCIONARIO F ON F.MATRICULA = VF.CD_FUNCIONA "
    "JOIN CARGOS C ON C.CODIGO = VF.CARGO ";

// Reads the bonds whose date in the given column falls in the month. The column name is pasted
// into the SQL, so it must be a constant of the code, and the admissao flag must agree with it. A
// bond admitted and dismissed in the same month is found by both calls and can give two records.
std::vector<Movimento> lerMovimentos(db::Transaction& tx, const QString& coluna, const Competencia& c,
                                     const ParametrosCaged& p, bool admissao)
{
    Params params = {{QStringLiteral("INI"), c.inicio}, {QStringLiteral("FIM"), c.fim}};
    for (const auto& [nome, valor] : p.filtro.params)
        params.emplace_back(nome, valor);
    // The filter text follows the BETWEEN directly, so when not empty it must bring its own
    // leading AND, and its parameters need names other than INI and FIM, which the month's bounds
    // use. The ORDER BY decides the order of the records and so their sequence numbers.
    db::Query q = abrirCaged(tx,
                        QString::fromLatin1(kColunasVinculo) + QStringLiteral("WHERE ") + coluna
                            + QStringLiteral(" BETWEEN :INI AND :FIM") + p.filtro.sql
                            + QStringLiteral(" ORDER BY F.NOME, VF.MATRICULA"),
                        params);
    std::vector<Movimento> lista;
    while (q.next()) {
        Movimento m;
        m.matricula = q.value(0).toString();
        CagedC& r = m.registro;
        r.pisPasep = q.value(1).toString().trimmed();
        r.sexo = q.value(2).toString().trimmed();
        r.nascimento = q.value(3).toDate();
        r.cep = q.value(4).toString().trimmed();
        r.grauInstr = q.value(5).toString().trimmed();
        r.ctps = q.value(6).toString().trimmed();
        r.serieCtps = q.value(7).toString().trimmed();
        r.racaCor = q.value(8).toString().trimmed();
        r.ufCpts = q.value(9).toString().trimmed();
        r.cpf = q.value(10).toString().trimmed();
        r.nomeEmpreg = q.value(11).toString().trimmed();
        r.horas = int(q.value(12).toInt());
        r.admissao = q.value(13).toDate();
        m.desligamento = q.value(16).toDate();
        const QString cbo = q.value(17).toString().trimmed();
        const QString cboCaged = q.value(18).toString().trimmed();
        // diaDeslig does more than fill its field: the record C layout takes any value but 0 as a
        // dismissal and then maps tipoMov. It must stay 0 for admissions, or their codes would be
        // translated as dismissal codes. Only admissions prefer CBOCAGED, falling back to CBO when
        // it is blank.
        if (admissao) {
            r.tipoMov = q.value(14).toString().trimmed();
            r.diaDeslig = 0;
            r.cbo = cboCaged.isEmpty() ? cbo : cboCaged;
        } else {
            r.tipoMov = q.value(15).toString().trimmed();
            r.diaDeslig = m.desligamento.day();
            r.cbo = cbo;
        }
        // These two are the same for every bond; no column of the query feeds them.
        r.portDef = QStringLiteral("2");
        r.aprendiz = QStringLiteral("2");
        lista.push_back(std::move(m));
    }
    return lista;
}

} // namespace caged_geracao


// Checks path, month and year in that order and answers with the first refusal only. Blanks around
// the numbers are accepted, and so is a month typed as "3", since Competencia pads it later. An
// empty year fails the conversion and gets the year's message.
QString validarCaged(const ParametrosCaged& p)
{
    if (p.caminho.trimmed().isEmpty())
        return QStringLiteral("Informe o caminho do arquivo.");
    bool okMes = false;
    const int mes = p.mes.trimmed().toInt(&okMes);
    if (p.mes.trimmed().isEmpty() || !okMes || mes < 1 || mes > 12)
        return QStringLiteral("Informe o mês do arquivo.");
    bool okAno = false;
    const int ano = p.ano.trimmed().toInt(&okAno);
    if (!okAno || ano < 1900 || ano > 9999)
        return QStringLiteral("Ano inválido: \"%1\".").arg(p.ano);
    return {};
}

ResultadoCaged gerarCaged(db::Transaction& tx, const ParametrosCaged& p)
{
    using namespace caged_geracao;
    // Repeated here even if the caller has validated already, because the conversions just below
    // ignore failure and would turn bad text into 0.
    const QString recusa = validarCaged(p);
    if (!recusa.isEmpty())
        throw ErroCaged(recusa);
    const int ano = p.ano.trimmed().toInt();
    const int mes = p.mes.trimmed().toInt();
    const Competencia atual = Competencia::de(ano, mes);
    // January looks back into the year before: 01/2009 gives 12/2008.
    const Competencia anterior = mes == 1 ? Competencia::de(ano - 1, 12) : Competencia::de(ano, mes - 1);

    // The entity in use and its state.
    db::Query ent = abrirCaged(tx,
                          QStringLiteral("SELECT INSCRICAO, RAZAO_SOCIAL, ENDERECO, NRUA, BAIRRO, CEP, CNAE, TELEFONE "
                                         "FROM ENTIDADE WHERE ENT_PADRAO = 'S'"),
                          {});
    if (!ent.next())
        throw ErroCaged(QStringLiteral("Não há entidade em uso (ENT_PADRAO = 'S') cadastrada."));
    const QString cnpj = ent.value(0).toString().trimmed();
    const QString nome = ent.value(1).toString().trimmed();
    const QString endereco = ent.value(2).toString().trimmed() + u',' + ent.value(3).toString().trimmed();
    const QString bairro = ent.value(4).toString().trimmed();
    const QString cep = ent.value(5).toString().trimmed();
    const QString cnae = ent.value(6).toString().trimmed();
    const QString telefone = ent.value(7).toString().trimmed();
    // Expects digits only with the area code in front: "1122223333" splits into "11" and
    // "22223333". Anything after the tenth character is dropped.
    const QString ddd = telefone.left(2);
    const QString tel = telefone.mid(2, 8);
    ent.close();
    const QString uf = db::scalar(tx, QStringLiteral("SELECT FIRST 1 UF FROM PARAMS_SYSTEM")).toString().trimmed();

    // Employees at the start of the month: the bonds paid in the previous month,
    // less those dismissed in it.
    ResultadoCaged r;
    // DISTINCT counts a bond once however many payroll rows it has in the month. With 50 bonds
    // paid and 2 of them dismissed in that month the result is 48. The caller's filter takes no
    // part in this figure.
    r.empregadosInicio = int(db::scalar(tx,
                                        QStringLiteral("SELECT COUNT(DISTINCT F.MATRICULA) FROM FOLHA F "
                                                       "WHERE F.ANO_REF = :ANO AND F.MES_REF = :MES AND NOT EXISTS ("
                                                       "SELECT 1 FROM VINCULOS_FUNCIONARIO VF WHERE VF.MATRICULA = "
                                                       "F.MATRICULA AND VF.DATA_DESLIG BETWEEN :INI AND :FIM)"),
                                        {{QStringLiteral("ANO"), anterior.ano},
                                         {QStringLiteral("MES"), anterior.mes},
                                         {QStringLiteral("INI"), anterior.inicio},
                                         {QStringLiteral("FIM"), anterior.fim}})
                                 .toInt());

    std::vector<Movimento> admissoes = lerMovimentos(tx, QStringLiteral("VF.DAT_ADMISS"), atual, p, true);
    std::vector<Movimento> desligamentos = lerMovimentos(tx, QStringLiteral("VF.DATA_DESLIG"), atual, p, false);

    // The remunerations of the moving bonds in this month and the previous one.
    std::map<std::pair<QString, QString>, Remuneracoes> remuneracoes;
    {
        // The inner selection goes by movement dates alone, without the caller's filter, so the
        // map may hold bonds that are in neither list. They have no effect, as lookups start from
        // the lists.
        db::Query q = abrirCaged(tx,
                            QStringLiteral("SELECT R.MATRICULA, R.ANO, R.MES, R.TIPOFOLHA, R.REMUNERACAO "
                                           "FROM REMUNERACAO R WHERE ((R.ANO = :ANO AND R.MES = :MES) OR "
                                           "(R.ANO = :PANO AND R.MES = :PMES)) AND R.MATRICULA IN ("
                                           "SELECT VF.MATRICULA FROM VINCULOS_FUNCIONARIO VF "
                                           "WHERE VF.DAT_ADMISS BETWEEN :INI AND :FIM "
                                           "OR VF.DATA_DESLIG BETWEEN :INI AND :FIM)"),
                            {{QStringLiteral("ANO"), atual.ano},
                             {QStringLiteral("MES"), atual.mes},
                             {QStringLiteral("PANO"), anterior.ano},
                             {QStringLiteral("PMES"), anterior.mes},
                             {QStringLiteral("INI"), atual.inicio},
                             {QStringLiteral("FIM"), atual.fim}});
        while (q.next())
            remuneracoes[{q.value(0).toString(), q.value(1).toString().trimmed() + q.value(2).toString().trimmed()}]
                .somar(q.value(3).toString(), q.value(4).toCurrency());
    }
    // Null means that no row was read for that bond and month, which differs from a remuneration
    // of zero: an admission is dropped for the first and kept for the second.
    auto remuneracao = [&](const QString& matricula, const Competencia& c) -> const Remuneracoes* {
        const auto it = remuneracoes.find({matricula, c.chave()});
        return it == remuneracoes.end() ? nullptr : &it->second;
    };

    // An admission is declared with its month's remuneration and only with one;
    // a dismissal with the previous month's, else the dismissal month's, else zero.
    std::vector<Movimento> registrosAdm;
    // The salary is set before the move. Afterwards admissoes holds moved-from elements and must
    // not be read again.
    for (Movimento& m : admissoes)
        if (const Remuneracoes* rem = remuneracao(m.matricula, atual)) {
            m.registro.salario = rem->valor();
            registrosAdm.push_back(std::move(m));
        }
    // A reference, not a copy, so the salaries set in the loop below reach the records written
    // later.
    std::vector<Movimento>& registrosDes = desligamentos;
    for (Movimento& m : desligamentos) {
        const Remuneracoes* rem = remuneracao(m.matricula, anterior);
        if (!rem)
            rem = remuneracao(m.matricula, atual);
        m.registro.salario = rem ? rem->valor() : sys::Currency();
    }
    // Counted after the admissions without remuneration are gone, so that the total in record A
    // equals the number of C records written.
    r.admissoes = int(registrosAdm.size());
    r.desligamentos = int(registrosDes.size());

    textfile::Output saida;
    if (p.renomear)
        saida.setRename(p.renomear);
    textfile::Writer& w = saida.open(p.caminho, {.lineLength = 240});

    CagedA a;
    a.mes = atual.mes;
    a.ano = atual.ano;
    a.alteracao = QStringLiteral("1");
    a.sequencia = 1;
    a.numIdent = cnpj;
    a.nome = nome;
    a.endereco = endereco;
    a.cep = cep;
    a.uf = uf;
    a.ddd = ddd;
    a.tel = tel;
    a.totEstab = 1;
    a.totMov = r.admissoes + r.desligamentos;

    CagedB b;
    b.numIdent = cnpj;
    b.sequencia = 2;
    b.primEntreg = p.primeiraEntrega ? QStringLiteral("1") : QStringLiteral("2");
    b.alteracao = QStringLiteral("1");
    b.cep = cep;
    b.nome = nome;
    b.endereco = endereco;
    b.bairro = bairro;
    b.uf = uf;
    b.totEmp = r.empregadosInicio;
    b.cnae = cnae;
    b.ddd = ddd;
    b.tel = tel;

    try {
        w.write(cagedRegistroA(a));
        w.write(cagedRegistroB(b));
    } catch (const textfile::FieldError& e) {
        throw ErroCaged(QStringLiteral("Dados da entidade: %1").arg(e.message()));
    }

    // Runs on across both lists while posicao restarts in each: four admissions take 3 to 6 and
    // the first dismissal takes 7.
    int sequencia = 3;
    for (std::vector<Movimento>* lista : {&registrosAdm, &registrosDes}) {
        int posicao = 0;
        for (Movimento& m : *lista) {
            CagedC& c = m.registro;
            c.numIdent = cnpj;
            c.sequencia = sequencia++;
            try {
                w.write(cagedRegistroC(c));
            } catch (const textfile::FieldError& e) {
                // The builder's error knows only the field, so the bond is added here for the
                // operator to find the entry. The throw also leaves the function before the
                // commit.
                throw ErroCaged(QStringLiteral("Matrícula %1 - %2: %3").arg(m.matricula, c.nomeEmpreg, e.message()));
            }
            if (p.progresso)
                p.progresso(++posicao, int(lista->size()));
        }
    }
    // Must stay after the last write, since any earlier exception has to skip it.
    r.arquivo = saida.commit().value(0);
    return r;
}

} // namespace federal
