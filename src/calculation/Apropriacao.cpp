#include "calculation/Apropriacao.h"

#include "platform/db/Db.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <functional>
#include <limits>

#include <optional>
#include <vector>

namespace calculation {

namespace {

using sys::Currency;

QString texto(const db::Value& v) { return v.isNull() ? QString() : v.toString().trimmed(); }
Currency dinheiro(const db::Value& v) { return v.isNull() ? Currency() : v.toCurrency(); }
std::int64_t inteiro(const db::Value& v) { return v.isNull() ? 0 : v.toInt(); }

bool ferias(const QString& t) { return t.startsWith(QLatin1String("FE")) || t.startsWith(QLatin1String("TR")); }
bool decimo(const QString& t) { return t.startsWith(QLatin1String("13")); }

QDate ultimoDia(const QString& ano, const QString& mes)
{
    const QDate primeiro(ano.toInt(), mes.toInt(), 1);
    return primeiro.isValid() ? primeiro.addMonths(1).addDays(-1) : QDate();
}

// A pay row of the competence with its event's flags.
struct Linha
{
    std::int64_t codigo = 0;
    QString cprov;
    QString tipoFolha;
    QString tipoDecimo;
    Currency pro;
    Currency dsp;
    Currency base;
    bool credito = false;
    bool acum13 = false;
    bool acum3Ferias = false;
    bool acPmss = false;
    bool inss = false;
    std::int64_t vinculo = 0;
    std::int64_t orgao = 0, unidOrc = 0, setor = 0, fonte = 0, depto = 0, cargo = 0;
    Currency movimento() const { return credito ? pro : Currency() - dsp; }
};

// A CAB_APR row of the competence as stored, with its first APR row: a rerun
// edits them, and leaves alone a row whose values would not change.
struct Gravado
{
    std::int64_t cab = 0;
    std::optional<std::int64_t> apr;
    std::vector<db::Value> valoresCab;   // SALD_ANT_APR .. VINCULO, as CAB_APR holds them
    std::vector<db::Value> valoresApr;   // VLR_APR, VLR_PG, VLR_BAIXA, TIPOFOLHA
};

// Whether `guardado` (as read back) is what the server keeps when `novo` is
// written into the column: amounts rounded half away from zero to the
// column's places, texts and whole numbers as they are, null as null.
bool mesmoValor(const db::Value& guardado, const db::Value& novo, int casas)
{
    if (novo.isNull() || guardado.isNull())
        return novo.isNull() && guardado.isNull();
    if (novo.holds<Currency>())
        return guardado.holds<Currency>() && guardado.toCurrency() == novo.toCurrency().roundedTo(casas);
    if (novo.holds<std::int64_t>())
        return guardado.holds<std::int64_t>() && guardado.toInt() == novo.toInt();
    return guardado.holds<QString>() && novo.holds<QString>() && guardado.toString() == novo.toString();
}

bool mesmos(const std::vector<db::Value>& guardados, const std::vector<db::Value>& novos, int casas)
{
    if (guardados.size() != novos.size())
        return false;
    for (std::size_t i = 0; i < novos.size(); ++i)
        if (!mesmoValor(guardados[i], novos[i], casas))
            return false;
    return true;
}

struct Vinculo
{
    QDate admissao;
    QDate desligamento;
    std::int64_t vinculo = 0;
};

} // namespace

QString CalculaPeriodoAquisitivo(const QDate& admissao, const QString& ano, const QString& mes)
{
    const int a = ano.toInt();
    const QDate fim(a, admissao.isValid() ? admissao.month() : 1, 1);
    const QDate inicio = fim.addYears(-1);
    const QDate competencia(a, mes.toInt(), 1);
    if (competencia >= inicio && competencia < fim)
        return QStringLiteral("%1/%2").arg(a - 1).arg(a);
    return QStringLiteral("%1/%2").arg(a).arg(a + 1);
}

namespace {

// What the block does with a type's header (K) and first movement (W).
enum Operacao : int { Nada = 0, Inserir = 1, Alterar = 2 };

// The bond's structure codes, as the block's parameters name them.
constexpr const char* kEstrutura[] = {"ORGAO", "UNID", "SETOR", "FONTE", "DEPTO", "CARGO", "VINC"};

// Parameters of the block, in this order (bound by position): the bond's
// fields, then per type K, W, C, AC and the type's values (kPorTipo).
constexpr const char* kPorTipo[] = {"SANT", "SAPR", "REM", "REF", "APR", "PG", "BX"};

QString blocoGravacao(const std::vector<std::pair<std::int64_t, QString>>& tipos)
{
    QStringList entrada{QStringLiteral("M VARCHAR(8) = :M"), QStringLiteral("A VARCHAR(4) = :A"),
                        QStringLiteral("MES VARCHAR(2) = :MES"), QStringLiteral("TF CHAR(1) = :TF")};
    for (const char* c : kEstrutura)
        entrada << QStringLiteral("%1 INTEGER = :%1").arg(QLatin1String(c));
    QString corpo;
    for (std::size_t i = 0; i < tipos.size(); ++i) {
        const QString n = QString::number(i + 1);
        for (const char* k : {"K", "W"})
            entrada << QStringLiteral("%1%2 SMALLINT = :%1%2").arg(QLatin1String(k), n);
        for (const char* k : {"C", "AC"})
            entrada << QStringLiteral("%1%2 INTEGER = :%1%2").arg(QLatin1String(k), n);
        for (const char* k : kPorTipo)
            entrada << QStringLiteral("%1%2 %3 = :%1%2")
                           .arg(QLatin1String(k), n,
                                qstrcmp(k, "REF") == 0 ? QStringLiteral("VARCHAR(20)") : QStringLiteral("NUMERIC(18,4)"));
        // The type's key is a whole number read from TP_APR, written as such.
        corpo += QStringLiteral(
                     "  CAB = C@;\n"
                     "  IF (K@ = 1) THEN\n"
                     "    INSERT INTO CAB_APR (CODIGO, MATRICULA, CD_TP_CPR, ANO, MES, SALD_ANT_APR, SALD_APR, REM, REF, "
                     "CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO) VALUES (NEXT VALUE FOR "
                     "GEN_CAB_APR_ID, :M, #, :A, :MES, :SANT@, :SAPR@, :REM@, :REF@, :ORGAO, :UNID, :SETOR, :FONTE, "
                     ":DEPTO, :CARGO, :VINC) RETURNING CODIGO INTO :CAB;\n"
                     "  ELSE IF (K@ = 2) THEN\n"
                     "    UPDATE CAB_APR SET SALD_ANT_APR = :SANT@, SALD_APR = :SAPR@, REM = :REM@, REF = :REF@, "
                     "CD_ORGAO = :ORGAO, CD_UNID_ORC = :UNID, CD_SETOR = :SETOR, CD_FONTE = :FONTE, CD_DEPTO = "
                     ":DEPTO, CD_CARGO = :CARGO, VINCULO = :VINC WHERE CODIGO = :C@;\n"
                     "  IF (W@ = 1) THEN\n"
                     "    INSERT INTO APR (CODIGO, CD_CAB_APR, VLR_APR, VLR_PG, VLR_BAIXA, TIPOFOLHA) VALUES (NEXT VALUE "
                     "FOR GEN_APR_ID, :CAB, :APR@, :PG@, :BX@, :TF);\n"
                     "  ELSE IF (W@ = 2) THEN\n"
                     "    UPDATE APR SET VLR_APR = COALESCE(:APR@, VLR_APR), VLR_PG = COALESCE(:PG@, VLR_PG), "
                     "VLR_BAIXA = :BX@, TIPOFOLHA = :TF WHERE CODIGO = :AC@;\n")
                     .replace(QLatin1Char('@'), n)
                     .replace(QLatin1Char('#'), QString::number(tipos[i].first));
    }
    return QStringLiteral("EXECUTE BLOCK (") + entrada.join(QStringLiteral(", "))
           + QStringLiteral(")\nAS\nDECLARE VARIABLE CAB INTEGER;\nBEGIN\n") + corpo + QStringLiteral("END");
}

// What the appropriation of one bond in one competence reads, besides the
// vacation record of a vacation month and what it settles.
struct DadosVinculo
{
    std::vector<Linha> rows;   // in key order
    std::optional<Vinculo> bond;
    // Per type, the latest earlier competence's balance (of its rows, the lowest key).
    struct Saldo
    {
        QString competencia;
        std::int64_t codigo = 0;
        Currency valor;
    };
    QHash<QString, Saldo> saldos;
    // False when the balances were read from the latest earlier competence of
    // all bonds and some type was missing there for this bond: its own
    // balances are then read when first asked.
    bool saldosCompletos = true;
    QHash<std::int64_t, Gravado> cabs;   // the competence's header of each type (lowest key) and first movement
    QSet<QString> baixas;                // references with a write-off
    bool temDecimoFinal = false;         // a final thirteenth paid in the year up to the month
    Currency adiantado13;                // thirteenth advances paid in the year before the month
    // A vacation month's record, read at the first vacation type that asks
    // (empty: no record), and what each type accrued under its period.
    std::optional<QString> periodoFerias;
    QHash<QString, Currency> aQuitar;
};

// The reads, for one bond (by its registration) or for many bonds of a
// competence (kept for the bonds asked): one statement per kind, each row
// naming its bond. For many bonds each kind is found through an index led by
// the competence (or by key), so what is read grows with the bonds of the
// month, not with the months kept.
struct Leituras
{
    db::Query linhas, vinculo, saldoAnt, cabs, baixas, decimo;

    static QString texto(const char* sql, bool umVinculo, const char* filtro)
    {
        return QString::fromLatin1(sql).replace(QLatin1String("%M"),
                                                umVinculo ? QString::fromLatin1(filtro) : QString());
    }

    Leituras(db::Transaction& t, bool um)
        : linhas(t, texto("SELECT F.MATRICULA, F.CODIGO, F.CPROV, F.TIPOFOLHA, F.TIPODECIMO, F.VL_TOTAL_PRO, "
                          "F.VL_TOTAL_DSP, F.BASE_CALCULO, F.VINCULO, F.CD_ORGAO, F.CD_UNID_ORC, F.CD_SETOR, F.CD_FONTE, "
                          "F.CD_DEPTO, F.CD_CARGO, P.TIPO, P.ACUM_13SALARIO, P.ACUM_3FERIAS, P.AC_PMSS, P.INSS FROM FOLHA F "
                          "LEFT JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO WHERE %M F.ANO_REF = :A AND F.MES_REF = :MES",
                          um, "F.MATRICULA = :M AND "))
        , vinculo(t, texto("SELECT MATRICULA, DAT_ADMISS, DATA_DESLIG, VINCULO FROM VINCULOS_FUNCIONARIO%M", um,
                           " WHERE MATRICULA = :M"))
        // One bond: every earlier competence. Many bonds: the rows of one
        // competence (the latest earlier one, found by the caller).
        , saldoAnt(t, um ? QStringLiteral("SELECT CA.MATRICULA, TA.TIPO, CA.ANO || CA.MES, CA.CODIGO, CA.SALD_APR FROM "
                                          "CAB_APR CA JOIN TP_APR TA ON TA.CODIGO = CA.CD_TP_CPR WHERE CA.MATRICULA = :M "
                                          "AND CA.ANO || CA.MES < :COMP")
                         : QStringLiteral("SELECT CA.MATRICULA, TA.TIPO, CA.ANO || CA.MES, CA.CODIGO, CA.SALD_APR FROM "
                                          "CAB_APR CA JOIN TP_APR TA ON TA.CODIGO = CA.CD_TP_CPR WHERE CA.ANO = :A AND "
                                          "CA.MES = :MES"))
        // One bond: every movement of each header joined (the first one by key
        // wanted: a FIRST 1 / MIN over APR would walk its primary key from the
        // start for every header). Many bonds: the headers alone; their
        // movements are read by a range of header keys (movimentos below).
        , cabs(t, um ? QStringLiteral("SELECT CA.MATRICULA, CA.CD_TP_CPR, CA.CODIGO, CA.SALD_ANT_APR, CA.SALD_APR, CA.REM, "
                                      "CA.REF, CA.CD_ORGAO, CA.CD_UNID_ORC, CA.CD_SETOR, CA.CD_FONTE, CA.CD_DEPTO, "
                                      "CA.CD_CARGO, CA.VINCULO, A.CODIGO, A.VLR_APR, A.VLR_PG, A.VLR_BAIXA, A.TIPOFOLHA "
                                      "FROM CAB_APR CA LEFT JOIN APR A ON A.CD_CAB_APR = CA.CODIGO WHERE CA.MATRICULA = :M "
                                      "AND CA.ANO = :A AND CA.MES = :MES")
                     : QStringLiteral("SELECT CA.MATRICULA, CA.CD_TP_CPR, CA.CODIGO, CA.SALD_ANT_APR, CA.SALD_APR, CA.REM, "
                                      "CA.REF, CA.CD_ORGAO, CA.CD_UNID_ORC, CA.CD_SETOR, CA.CD_FONTE, CA.CD_DEPTO, "
                                      "CA.CD_CARGO, CA.VINCULO FROM CAB_APR CA WHERE CA.ANO = :A AND CA.MES = :MES"))
        // One bond: from its headers; every bond: from the movements with a
        // write-off (few), each finding its header by key.
        , baixas(t, um ? QStringLiteral("SELECT CA.MATRICULA, CA.REF FROM CAB_APR CA WHERE CA.MATRICULA = :M AND "
                                        "EXISTS (SELECT 1 FROM APR A WHERE A.CD_CAB_APR = CA.CODIGO AND A.VLR_BAIXA > 0)")
                       : QStringLiteral("SELECT DISTINCT CA.MATRICULA, CA.REF FROM APR A JOIN CAB_APR CA ON CA.CODIGO = "
                                        "A.CD_CAB_APR + 0 WHERE A.VLR_BAIXA > 0"))
        // One bond: the year up to the month. Many bonds: one month of the
        // thirteenth payroll at a time, every segment of the competence index
        // bound (a range of months would gather every payroll's rows of them).
        , decimo(t, um ? QStringLiteral("SELECT MATRICULA, MES_REF, TIPODECIMO, VL_TOTAL_PRO FROM FOLHA WHERE MATRICULA = "
                                        ":M AND ANO_REF = :A AND MES_REF <= :MES AND CPROV = 'DS' AND TIPOFOLHA = 'D' AND "
                                        "TIPODECIMO IN ('F', 'A')")
                       : QStringLiteral("SELECT MATRICULA, MES_REF, TIPODECIMO, VL_TOTAL_PRO FROM FOLHA WHERE ANO_REF = :A "
                                        "AND MES_REF = :MES AND TIPOFOLHA = 'D' AND CPROV = 'DS' AND TIPODECIMO IN ('F', "
                                        "'A')"))
    {
    }
};

// What only the reads for many bonds use: the latest earlier competence with
// headers, and the movements of a range of headers.
struct LeiturasLote
{
    db::Query existe, menorAno, maiorAntes, movimentos;

    explicit LeiturasLote(db::Transaction& t)
        // Down the index in its order: a plain look-up gathers every row of the competence first.
        : existe(t, QStringLiteral("SELECT FIRST 1 1 FROM CAB_APR WHERE ANO = :A AND MES = :MES ORDER BY ANO, MES"))
        , menorAno(t, QStringLiteral("SELECT MIN(ANO) FROM CAB_APR"))
        , maiorAntes(t, QStringLiteral("SELECT MAX(ANO || MES) FROM CAB_APR WHERE ANO || MES < :COMP"))
        , movimentos(t, QStringLiteral("SELECT CD_CAB_APR, CODIGO, VLR_APR, VLR_PG, VLR_BAIXA, TIPOFOLHA FROM APR WHERE "
                                       "CD_CAB_APR BETWEEN :DE AND :ATE"))
    {
    }
};

// Registrations and references compare as the database compares them:
// trailing blanks do not count.
QString semBrancosFinais(const db::Value& v)
{
    if (v.isNull())
        return QString();
    QString s = v.toString();
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    s.truncate(n);
    return s;
}

QString semBrancosFinais(const QString& s) { return semBrancosFinais(db::Value(s)); }

} // namespace

struct Apropriacao::Impl
{
    db::Transaction& tx;
    db::Query regPrev, ferias, quitar, tipos, params;
    std::optional<Leituras> leiturasUm, leiturasLote;
    std::optional<LeiturasLote> lerLote;
    // The month's writes of one bond, every type in one call (built once the
    // number of types is known): per type the header inserted or edited and
    // its first movement inserted or edited, each only when asked.
    std::optional<db::Query> gravar;
    sys::Rate taxaInss;
    sys::Rate taxaPmss;
    QHash<std::int64_t, QString> regPrevCache;
    std::vector<std::pair<std::int64_t, QString>> listaTipos;

    // The bond and competence being worked and what was read for it.
    QString chave;
    DadosVinculo dados;
    bool doLote = false;

    // What carregar() read for many bonds of one competence, each handed over
    // once.
    QString competenciaLote;
    bool habilitadaLote = false;
    QHash<QString, DadosVinculo> lote;

    explicit Impl(db::Transaction& t)
        : tx(t)
        , regPrev(t, QStringLiteral("SELECT REG_PREV FROM VINCULOS WHERE CODIGO = :C"))
        , ferias(t, QStringLiteral("SELECT FIRST 1 INIAQUIS, FIMAQUISI FROM FERIAS WHERE MATRICULA = :M AND "
                                   "ANO_REF || '' = :A AND MES_REF || '' = :MES AND TIPOFOLHA = :TF"))
        , quitar(t, QStringLiteral("SELECT TA.TIPO, SUM(A.VLR_APR) FROM CAB_APR CA JOIN TP_APR TA ON TA.CODIGO = "
                                   "CA.CD_TP_CPR JOIN APR A ON A.CD_CAB_APR = CA.CODIGO + 0 WHERE CA.MATRICULA = :M AND "
                                   "CA.REF = :REF GROUP BY TA.TIPO"))
        , tipos(t, QStringLiteral("SELECT CODIGO, TIPO FROM TP_APR ORDER BY CODIGO"))
        , params(t, QStringLiteral("SELECT FIRST 1 HAB_APR FROM PARAMS_SYSTEM"))
    {
        // The entity in use's rates: employer INSS (INSS_EMPRESA + RAT x FAP) and the own scheme's.
        db::Query e(t, QStringLiteral("SELECT FIRST 1 INSS_EMPRESA, RAT, FAP, PERC_PMSS FROM ENTIDADE WHERE ENT_PADRAO = 'S'"));
        e.execute();
        if (e.next()) {
            const Currency inss = dinheiro(e.value(0)) + dinheiro(e.value(1)) * dinheiro(e.value(2));
            taxaInss = sys::Rate::percent(inss);
            taxaPmss = sys::Rate::percent(dinheiro(e.value(3)));
        }
        e.close();
    }

    bool habilitada()
    {
        params.execute();
        const bool r = params.next() && texto(params.value(0)) == QLatin1String("S");
        params.close();
        return r;
    }

    // Runs `q` (for the bond `m`, or for every bond) and hands each row to the
    // bond it names, when that bond is in `destino`.
    static void percorrer(db::Query& q, const QString* m,
                          std::initializer_list<std::pair<const char*, QString>> valores,
                          QHash<QString, DadosVinculo>& destino, const std::function<void(DadosVinculo&)>& linha)
    {
        if (m)
            q.bind("M", *m);
        for (const auto& [nome, valor] : valores)
            q.bind(QString::fromLatin1(nome), valor);
        q.execute();
        while (q.next()) {
            auto it = destino.find(semBrancosFinais(q.value(0)));
            if (it != destino.end())
                linha(*it);
        }
        q.close();
    }

    // Of the earlier competences read, the latest; of its rows of a type, the lowest key.
    static void lerSaldos(db::Query& q, const QString* m, std::initializer_list<std::pair<const char*, QString>> valores,
                          QHash<QString, DadosVinculo>& destino)
    {
        percorrer(q, m, valores, destino, [&](DadosVinculo& d) {
            DadosVinculo::Saldo s{texto(q.value(2)), inteiro(q.value(3)), dinheiro(q.value(4))};
            const QString tipo = texto(q.value(1));
            auto it = d.saldos.find(tipo);
            if (it == d.saldos.end())
                d.saldos.insert(tipo, s);
            else if (s.competencia > it->competencia || (s.competencia == it->competencia && s.codigo < it->codigo))
                *it = s;
        });
    }

    // A header of the competence (columns 1 to 13 of `q`): of several of a
    // type, the one with the lowest key is kept. Returns it when it is the one
    // kept.
    static Gravado* cabecalho(DadosVinculo& d, const db::Query& q)
    {
        const std::int64_t tipo = inteiro(q.value(1)), cab = inteiro(q.value(2));
        auto it = d.cabs.find(tipo);
        if (it != d.cabs.end() && it->cab < cab)
            return nullptr;
        if (it == d.cabs.end() || it->cab > cab) {
            Gravado g;
            g.cab = cab;
            for (int c = 3; c <= 13; ++c)
                g.valoresCab.push_back(q.value(c));
            it = d.cabs.insert(tipo, g);
        }
        return &*it;
    }

    // A movement of a header kept (key in column `c` of `q`, then its values):
    // of several, the first by key.
    static void movimento(Gravado& g, const db::Query& q, int c)
    {
        if (q.value(c).isNull() || (g.apr && inteiro(q.value(c)) >= *g.apr))
            return;
        g.apr = inteiro(q.value(c));
        g.valoresApr.clear();
        for (int i = c + 1; i <= c + 4; ++i)
            g.valoresApr.push_back(q.value(i));
    }

    // The provision types, read once per object (they come with the database).
    const std::vector<std::pair<std::int64_t, QString>>& tiposApr()
    {
        if (listaTipos.empty()) {
            tipos.execute();
            while (tipos.next())
                listaTipos.emplace_back(inteiro(tipos.value(0)), texto(tipos.value(1)));
            tipos.close();
        }
        return listaTipos;
    }

    static std::optional<QString> primeiroValor(db::Query& q)
    {
        q.execute();
        std::optional<QString> r;
        if (q.next() && !q.value(0).isNull())
            r = q.value(0).toString();
        q.close();
        return r;
    }

    // The latest competence ('YYYYMM') before `a`/`mes` with headers; empty
    // when there is none. Month by month through the competence index (the
    // month before is the usual answer, one look-up); a scan only beyond ten
    // years back.
    QString competenciaAnterior(const QString& a, const QString& mes)
    {
        LeiturasLote& l = *lerLote;
        const std::optional<QString> menor = primeiroValor(l.menorAno);
        const QString comp = a + mes;
        if (!menor || *menor >= comp)
            return QString();
        const int ano = a.toInt();
        const int ate = ano - 10;
        for (int y = ano; y >= ate; --y) {
            const QString ca = QStringLiteral("%1").arg(y, 4, 10, QLatin1Char('0'));
            if (ca < menor->left(4))
                return QString();
            for (int m = 13; m >= 1; --m) {
                const QString cm = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
                if (ca + cm >= comp)
                    continue;
                l.existe.bind("A", ca).bind("MES", cm);
                if (primeiroValor(l.existe))
                    return ca + cm;
            }
        }
        l.maiorAntes.bind("COMP", comp);
        return primeiroValor(l.maiorAntes).value_or(QString());
    }

    // A bond whose balances were not all in the latest earlier competence of
    // every bond: its own read over all its earlier competences.
    void completarSaldos(const QString& m, const QString& a, const QString& mes)
    {
        if (dados.saldosCompletos)
            return;
        if (!leiturasUm)
            leiturasUm.emplace(tx, true);
        QHash<QString, DadosVinculo> um;
        um.insert(semBrancosFinais(m), DadosVinculo());
        lerSaldos(leiturasUm->saldoAnt, &m, {{"COMP", a + mes}}, um);
        dados.saldos = std::move(um.begin()->saldos);
        dados.saldosCompletos = true;
    }

    // Reads every kind for the bond `m` (one-bond statements) or for every
    // bond of the competence, keeping those already in `destino`.
    void ler(const QString* m, const QString& a, const QString& mes, QHash<QString, DadosVinculo>& destino)
    {
        std::optional<Leituras>& l = m ? leiturasUm : leiturasLote;
        if (!l)
            l.emplace(tx, m != nullptr);
        if (!m && !lerLote)
            lerLote.emplace(tx);
        auto rodar = [&](db::Query& q, std::initializer_list<std::pair<const char*, QString>> valores,
                         const std::function<void(DadosVinculo&)>& linha) { percorrer(q, m, valores, destino, linha); };
        rodar(l->linhas, {{"A", a}, {"MES", mes}}, [&](DadosVinculo& d) {
            const db::Query& q = l->linhas;
            Linha r;
            r.codigo = inteiro(q.value(1));
            r.cprov = texto(q.value(2));
            r.tipoFolha = texto(q.value(3));
            r.tipoDecimo = texto(q.value(4));
            r.pro = dinheiro(q.value(5));
            r.dsp = dinheiro(q.value(6));
            r.base = dinheiro(q.value(7));
            r.vinculo = inteiro(q.value(8));
            r.orgao = inteiro(q.value(9));
            r.unidOrc = inteiro(q.value(10));
            r.setor = inteiro(q.value(11));
            r.fonte = inteiro(q.value(12));
            r.depto = inteiro(q.value(13));
            r.cargo = inteiro(q.value(14));
            r.credito = texto(q.value(15)) == QLatin1String("+");
            r.acum13 = texto(q.value(16)) == QLatin1String("S");
            r.acum3Ferias = texto(q.value(17)) == QLatin1String("S");
            r.acPmss = texto(q.value(18)) == QLatin1String("S");
            r.inss = texto(q.value(19)) == QLatin1String("S");
            d.rows.push_back(r);
        });
        // Key order by a sort of each bond's few rows: ordered by the server, the
        // whole primary key of FOLHA (or every row of the competence) would be walked.
        for (DadosVinculo& d : destino)
            std::sort(d.rows.begin(), d.rows.end(), [](const Linha& x, const Linha& y) { return x.codigo < y.codigo; });
        rodar(l->vinculo, {}, [&](DadosVinculo& d) {
            const db::Query& q = l->vinculo;
            if (d.bond)
                return;   // the first row read, as a single read takes it
            Vinculo v;
            v.admissao = q.value(1).isNull() ? QDate() : q.value(1).toDate();
            v.desligamento = q.value(2).isNull() ? QDate() : q.value(2).toDate();
            v.vinculo = inteiro(q.value(3));
            d.bond = v;
        });
        if (m) {
            lerSaldos(l->saldoAnt, m, {{"COMP", a + mes}}, destino);
            rodar(l->cabs, {{"A", a}, {"MES", mes}}, [&](DadosVinculo& d) {
                if (Gravado* g = cabecalho(d, l->cabs))
                    movimento(*g, l->cabs, 14);
            });
        } else {
            // Balances: the rows of the latest earlier competence of all; a bond
            // missing a type there reads its own when asked (completarSaldos).
            const QString anterior = competenciaAnterior(a, mes);
            if (!anterior.isEmpty()) {
                lerSaldos(l->saldoAnt, nullptr, {{"A", anterior.left(4)}, {"MES", anterior.mid(4)}}, destino);
                const auto& tipos = tiposApr();
                for (DadosVinculo& d : destino)
                    d.saldosCompletos = std::all_of(tipos.begin(), tipos.end(),
                                                    [&](const auto& t) { return d.saldos.contains(t.second); });
            }
            // The headers, then the movements of the range of their keys (read
            // in storage order, not looked up header by header).
            QHash<std::int64_t, Gravado*> porCab;
            std::int64_t de = std::numeric_limits<std::int64_t>::max(), ate = std::numeric_limits<std::int64_t>::min();
            rodar(l->cabs, {{"A", a}, {"MES", mes}}, [&](DadosVinculo& d) { cabecalho(d, l->cabs); });
            for (DadosVinculo& d : destino)
                for (Gravado& g : d.cabs) {
                    porCab.insert(g.cab, &g);
                    de = std::min(de, g.cab);
                    ate = std::max(ate, g.cab);
                }
            if (!porCab.isEmpty()) {
                db::Query& q = lerLote->movimentos;
                q.bind("DE", de).bind("ATE", ate);
                q.execute();
                while (q.next())
                    if (Gravado* g = porCab.value(inteiro(q.value(0))))
                        movimento(*g, q, 1);
                q.close();
            }
        }
        rodar(l->baixas, {}, [&](DadosVinculo& d) { d.baixas.insert(semBrancosFinais(l->baixas.value(1))); });
        auto decimo = [&](DadosVinculo& d) {
            const db::Query& q = l->decimo;
            if (texto(q.value(2)) == QLatin1String("F"))
                d.temDecimoFinal = true;
            else if (semBrancosFinais(q.value(1)) < mes)
                d.adiantado13 += dinheiro(q.value(3));
        };
        if (m)
            rodar(l->decimo, {{"A", a}, {"MES", mes}}, decimo);
        else
            for (int i = 1; i <= mes.toInt(); ++i)
                rodar(l->decimo, {{"A", a}, {"MES", QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'))}}, decimo);
    }

    // Makes `m` in the competence the bond being worked: what carregar() read
    // for it (once), or else a read of its own.
    void carregar(const QString& m, const QString& a, const QString& mes)
    {
        const QString k = m + QLatin1Char('|') + a + mes;
        if (k == chave)
            return;
        chave = k;
        const QString mat = semBrancosFinais(m);
        auto it = competenciaLote == a + mes ? lote.find(mat) : lote.end();
        doLote = it != lote.end();
        if (doLote) {
            dados = std::move(*it);
            lote.erase(it);
            return;
        }
        QHash<QString, DadosVinculo> um;
        um.insert(mat, DadosVinculo());
        ler(&m, a, mes, um);
        dados = std::move(*um.begin());
    }

    QString prev(std::int64_t tipoVinculo)
    {
        if (auto it = regPrevCache.constFind(tipoVinculo); it != regPrevCache.cend())
            return *it;
        regPrev.bind("C", tipoVinculo);
        regPrev.execute();
        const QString r = regPrev.next() ? texto(regPrev.value(0)) : QString();
        regPrev.close();
        regPrevCache.insert(tipoVinculo, r);
        return r;
    }

    bool desligado(const QString& a, const QString& mes) const
    {
        return dados.bond && dados.bond->desligamento.isValid() && dados.bond->desligamento <= ultimoDia(a, mes);
    }

    const Linha* linhaUT() const
    {
        for (const Linha& l : dados.rows)
            if (l.cprov == QLatin1String("UT"))
                return &l;
        return nullptr;
    }
};

Apropriacao::Apropriacao(db::Transaction& tx) : d(std::make_unique<Impl>(tx)) {}
Apropriacao::~Apropriacao() = default;

void Apropriacao::carregar(const std::vector<QString>& matriculas, const QString& a, const QString& mes)
{
    d->lote.clear();
    d->chave.clear();
    d->competenciaLote = a + mes;
    d->habilitadaLote = d->habilitada();
    for (const QString& m : matriculas)
        d->lote.insert(semBrancosFinais(m), DadosVinculo());
    if (d->habilitadaLote && !d->lote.isEmpty())
        d->ler(nullptr, a, mes, d->lote);
}

Currency Apropriacao::GerSaldoAntApr(const QString& m, const QString& a, const QString& mes, const QString& t)
{
    if (decimo(t) && mes == QLatin1String("01"))
        return Currency();
    d->carregar(m, a, mes);
    d->completarSaldos(m, a, mes);
    return d->dados.saldos.value(t).valor;
}

Apropriacao::Pagamento Apropriacao::VlrPag(const QString& m, const QString& a, const QString& mes, const QString& t)
{
    d->carregar(m, a, mes);
    Pagamento p;
    if (d->desligado(a, mes)) {
        p.quitado = true;
        return p;
    }
    const Linha* ut = ferias(t) ? d->linhaUT() : nullptr;
    QString perAquis;
    if (ut) {
        // Once per bond: the record and, under its period, every type's accrual.
        DadosVinculo& dv = d->dados;
        if (!dv.periodoFerias) {
            d->ferias.bind("M", m).bind("A", a).bind("MES", mes).bind("TF", ut->tipoFolha);
            d->ferias.execute();
            dv.periodoFerias = QString();
            if (d->ferias.next())
                dv.periodoFerias = QStringLiteral("%1/%2")
                                       .arg(d->ferias.value(0).toDate().year())
                                       .arg(d->ferias.value(1).toDate().year());
            d->ferias.close();
            if (!dv.periodoFerias->isEmpty()) {
                d->quitar.bind("M", m).bind("REF", *dv.periodoFerias);
                d->quitar.execute();
                while (d->quitar.next())
                    dv.aQuitar.insert(texto(d->quitar.value(0)), dinheiro(d->quitar.value(1)));
                d->quitar.close();
            }
        }
        if (!dv.periodoFerias->isEmpty()) {
            perAquis = *dv.periodoFerias;
            p.vlrQuitar = dv.aQuitar.value(t);
            p.quitado = true;
        }
    }
    const QString reg = d->dados.bond ? d->prev(d->dados.bond->vinculo) : QString();
    std::optional<Currency> adiantado;
    Currency r;
    for (const Linha& l : d->dados.rows) {
        const bool folhaD = l.tipoFolha == QLatin1String("D");
        const bool finalD = folhaD && l.tipoDecimo == QLatin1String("F");
        if (t == QLatin1String("13SA")) {
            if (finalD) {
                p.quitado = true;
                adiantado = d->dados.adiantado13;
            }
            if (folhaD && l.cprov == QLatin1String("DS"))
                r = l.pro - adiantado.value_or(Currency());
            if (l.cprov == QLatin1String("DP")) {
                r = l.pro - adiantado.value_or(Currency());
                p.quitado = true;
            }
            if (r < Currency())
                r = Currency();
        } else if (t == QLatin1String("13PP")) {
            if (finalD) {
                p.apropriar = false;
                p.quitado = true;
            }
            if (folhaD && ((reg == QLatin1String("2") && l.acPmss) || (reg == QLatin1String("1") && l.inss)))
                r += l.movimento();
        } else if (p.vlrQuitar > Currency() && ut) {
            if (t == QLatin1String("FERI") && l.cprov == QLatin1String("UT"))
                r = l.base;
            else if (t == QLatin1String("TRFE") && l.cprov == QLatin1String("UT"))
                r = l.pro;
            else if ((t == QLatin1String("FEPR") || t == QLatin1String("TRPR"))
                     && ((reg == QLatin1String("2") && l.cprov == QLatin1String("PM"))
                         || (reg == QLatin1String("1") && l.cprov == QLatin1String("IN"))))
                r += l.dsp;
            else if ((t == QLatin1String("FEPT") || t == QLatin1String("TRPT")) && l.acum3Ferias
                     && ((reg == QLatin1String("2") && l.acPmss) || (reg == QLatin1String("1") && l.inss)))
                r += l.movimento();
            p.refPag = perAquis;
        }
    }
    auto taxa = [&](Currency v) {
        if (reg == QLatin1String("2"))
            return v * d->taxaPmss;
        if (reg == QLatin1String("1"))
            return v * d->taxaInss;
        return v;
    };
    if (t == QLatin1String("13PP"))
        r = taxa(r);
    if (p.vlrQuitar > Currency()) {
        if (t == QLatin1String("FEPR") || t == QLatin1String("FEIR"))
            r = r * sys::Rate::ratio(3, 4);
        else if (t == QLatin1String("TRPR") || t == QLatin1String("TRIR"))
            r = r * sys::Rate::ratio(1, 4);
        else if (t == QLatin1String("FEPT") || t == QLatin1String("TRPT")) {
            r = ut ? taxa(r) : Currency();
            if (t == QLatin1String("TRPT"))
                r = r / 3;
        }
    }
    p.valor = r;
    return p;
}

Currency Apropriacao::VlrApr(const QString& m, const QString& a, const QString& mes, const QString& t,
                             const QString& refPag, Currency vlrPag, QString& ref)
{
    d->carregar(m, a, mes);
    if (ferias(t)) {
        ref = CalculaPeriodoAquisitivo(d->dados.bond ? d->dados.bond->admissao : QDate(), a, mes);
        if (vlrPag > Currency() && refPag == ref)
            return Currency();
        if (d->dados.baixas.contains(ref))
            return Currency();
    }
    if (d->desligado(a, mes) || d->dados.rows.empty())
        return Currency();
    const QString reg = d->prev(d->dados.rows.front().vinculo);
    const bool regProprio = reg == QLatin1String("2"), regGeral = reg == QLatin1String("1");
    bool mesUT = false;
    Currency total;
    for (const Linha& l : d->dados.rows) {
        if (ferias(t) && l.cprov == QLatin1String("UT"))
            mesUT = true;
        bool entra = false;
        if (t == QLatin1String("13SA"))
            entra = l.acum13;
        else if (t == QLatin1String("13PP"))
            entra = l.acum13 && regGeral;
        else if (t == QLatin1String("13PR"))
            entra = l.acum13 && regProprio;
        else if (t == QLatin1String("FERI") || t == QLatin1String("TRFE"))
            entra = l.acum3Ferias;
        else if (t == QLatin1String("FEPR") || t == QLatin1String("TRPR"))
            entra = l.acum3Ferias && regProprio;
        else if (t == QLatin1String("FEPT") || t == QLatin1String("TRPT"))
            entra = l.acum3Ferias && regGeral;
        if (entra)
            total += l.movimento();
    }
    if (t == QLatin1String("13PP") || t == QLatin1String("FEPT") || t == QLatin1String("TRPT"))
        total = total * d->taxaInss;
    else if (t == QLatin1String("13PR") || t == QLatin1String("FEPR") || t == QLatin1String("TRPR"))
        total = total * d->taxaPmss;
    if (t.startsWith(QLatin1String("TR")))
        total = total / 3;
    total = total / 12;
    if (ferias(t) && mesUT)
        return Currency();
    if (decimo(t) && d->dados.temDecimoFinal)
        return Currency();
    return total;
}

bool Apropriacao::Apropriar(bool operadorReservado, const QString& m, const QString& a, const QString& mes,
                            const QString& tipofolha)
{
    if (!operadorReservado)
        return false;
    d->chave.clear();   // the rows may have changed since the last call
    d->carregar(m, a, mes);
    if (d->dados.rows.empty() || !(d->doLote ? d->habilitadaLote : d->habilitada()))
        return false;

    const auto& tipos = d->tiposApr();
    const Linha& estrutura = d->dados.rows.front();
    auto opt = [](Currency v) { return db::Value(v); };

    if (!d->gravar)
        d->gravar.emplace(d->tx, blocoGravacao(tipos));
    // The block's parameters by position: the bond's fields, then each type's.
    std::vector<db::Value> parametros{db::Value(m), db::Value(a), db::Value(mes), db::Value(tipofolha),
                                      estrutura.orgao, estrutura.unidOrc, estrutura.setor, estrutura.fonte,
                                      estrutura.depto, estrutura.cargo, estrutura.vinculo};
    bool escrever = false;
    for (const auto& [codigoTipo, t] : tipos) {
        const Currency saldoAnt = GerSaldoAntApr(m, a, mes, t);
        const Pagamento pag = VlrPag(m, a, mes, t);
        QString refApr;
        const Currency vlrApr = VlrApr(m, a, mes, t, pag.refPag, pag.valor, refApr);

        const Currency abat = std::min(pag.valor, saldoAnt);
        Currency saldo = pag.quitado ? (pag.apropriar ? vlrApr : Currency())
                                     : saldoAnt + vlrApr - abat - pag.vlrQuitar;
        if (saldo < Currency())
            saldo = Currency();
        const QString ref = pag.valor > Currency() ? pag.refPag : refApr;

        const Gravado* gravado = nullptr;
        if (auto it = d->dados.cabs.constFind(codigoTipo); it != d->dados.cabs.cend())
            gravado = &*it;
        const std::vector<db::Value> valoresCab{opt(saldoAnt),       opt(saldo),      opt(vlrApr * 12),
                                                ref.isEmpty() ? db::Value() : db::Value(ref),
                                                estrutura.orgao,      estrutura.unidOrc, estrutura.setor,
                                                estrutura.fonte,      estrutura.depto, estrutura.cargo,
                                                estrutura.vinculo};
        Operacao k = Inserir;
        if (gravado)
            k = mesmos(gravado->valoresCab, valoresCab, 2) ? Nada : Alterar;

        // The type's movement of the month: one APR row, edited on a rerun.
        Operacao w = Nada;
        db::Value vApr, vPg;
        Currency baixa;
        if (pag.apropriar || pag.valor > Currency()) {
            vApr = pag.apropriar ? db::Value(vlrApr) : db::Value();
            vPg = pag.valor > Currency() ? db::Value(pag.valor) : db::Value();
            baixa = pag.valor > Currency() ? (pag.quitado ? saldoAnt : abat) : Currency();
            w = Inserir;
            if (gravado && gravado->apr) {
                // A null accrual or payment keeps what the row holds.
                const std::vector<db::Value>& antes = gravado->valoresApr;
                const std::vector<db::Value> depois{vApr.isNull() ? antes[0] : vApr, vPg.isNull() ? antes[1] : vPg,
                                                    db::Value(baixa), db::Value(tipofolha)};
                w = mesmos(antes, depois, 3) ? Nada : Alterar;
            }
        }
        escrever = escrever || k != Nada || w != Nada;
        parametros.insert(parametros.end(),
                          {int(k), int(w), gravado ? db::Value(gravado->cab) : db::Value(),
                           gravado && gravado->apr ? db::Value(*gravado->apr) : db::Value(), valoresCab[0],
                           valoresCab[1], valoresCab[2], valoresCab[3], vApr, vPg, baixa});
    }
    // Every write of the bond in one call; nothing when no row changes.
    if (escrever) {
        for (std::size_t i = 0; i < parametros.size(); ++i)
            d->gravar->bindAt(int(i), parametros[i]);
        d->gravar->executeUpdate();
    }
    d->chave.clear();   // what was read for the bond may have changed with its writes
    return true;
}

} // namespace calculation
