#include "data/PayRowStore.h"

#include <QSet>
#include <QStringList>

namespace calculation {

// ------------------------------------------------------------ the row

sys::Currency PayRow::valor() const
{
    const auto& v = tipoProv == QChar(kDesconto) ? vlTotalDsp : vlTotalPro;
    return v.value_or(sys::Currency());
}

void PayRow::setValor(sys::Currency v)
{
    if (tipoProv == QChar(kDesconto))
        vlTotalDsp = v;
    else
        vlTotalPro = v;
}

const std::vector<PayRowColumn>& payRowColumns()
{
    using C = PayRowColumn;
    static const std::vector<PayRowColumn> cols = {
        {"CODIGO", C::Integer, 0, 0, true},
        {"DAT_GERAR", C::Date, 0, 0, true},
        {"ANO_REF", C::Text, 4, 0, true},
        {"MES_REF", C::Text, 2, 0, true},
        {"USUARIO", C::Text, 20, 0, true},
        {"CD_FUNCIONA", C::Integer, 0, 0, true},
        {"MATRICULA", C::Text, 8, 0, true},
        {"CD_PROVENTO", C::Integer, 0, 0, true},
        {"CPROV", C::Text, 2, 0, true},
        {"TIPOPROV", C::Text, 1, 0, true},
        {"OPERACAO", C::Text, 1, 0, true},
        {"FIXO", C::Text, 1, 0, true},
        {"QUANTIDADE", C::Numeric, 0, 3, true},
        {"BASE_CALCULO", C::Numeric, 0, 3, true},
        {"VL_TOTAL_PRO", C::Numeric, 0, 2, false},
        {"VL_TOTAL_DSP", C::Numeric, 0, 2, false},
        {"ACAO", C::Text, 1, 0, true},
        {"TIPOFOLHA", C::Text, 1, 0, true},
        {"TIPODECIMO", C::Text, 1, 0, true},
        {"TIPO_CALCULO", C::Text, 1, 0, true},
        {"CD_ORGAO", C::Integer, 0, 0, true},
        {"CD_UNID_ORC", C::Integer, 0, 0, true},
        {"CD_SETOR", C::Integer, 0, 0, true},
        {"CD_LOTA", C::Integer, 0, 0, true},
        {"CD_FONTE", C::Integer, 0, 0, true},
        {"CD_DEPTO", C::Integer, 0, 0, true},
        {"CD_CARGO", C::Integer, 0, 0, true},
        {"VINCULO", C::Integer, 0, 0, true},
        {"REF", C::Text, 10, 0, false},
        {"DEP_IR", C::Integer, 0, 0, false},
        {"TIPOFALTA", C::Text, 1, 0, false},
        {"CD_LOTA2", C::Integer, 0, 0, false},
        {"CH_DIF", C::Integer, 0, 0, false},
        {"BASE_PM", C::Numeric, 0, 2, false},
        {"CD_FUNCAO", C::Integer, 0, 0, false},
    };
    return cols;
}

sys::Currency storedAmount(sys::Currency v)
{
    return v.roundedTo(2);
}

sys::Currency storedQuantity(sys::Currency v)
{
    return v.roundedTo(3);
}

std::int64_t wholeQuantity(sys::Currency q)
{
    return sys::divRoundHalfEven(q.raw(), sys::Currency::Scale);
}

sys::Currency statementAmount(sys::Currency v)
{
    return v.roundedTo(2);
}

// ------------------------------------------------------------ the store

namespace {

QString columnList(bool withKey)
{
    QStringList names;
    for (const PayRowColumn& c : payRowColumns())
        if (withKey || QLatin1String(c.name) != QLatin1String("CODIGO"))
            names << QString::fromLatin1(c.name);
    return names.join(QStringLiteral(", "));
}

QString parameterList()
{
    QStringList names;
    for (const PayRowColumn& c : payRowColumns())
        if (QLatin1String(c.name) != QLatin1String("CODIGO"))
            names << QLatin1Char(':') + QString::fromLatin1(c.name);
    return names.join(QStringLiteral(", "));
}

QString assignmentList()
{
    QStringList names;
    for (const PayRowColumn& c : payRowColumns())
        if (QLatin1String(c.name) != QLatin1String("CODIGO"))
            names << QString::fromLatin1(c.name) + QStringLiteral(" = :") + QString::fromLatin1(c.name);
    return names.join(QStringLiteral(", "));
}

template <class T>
db::Value opt(const std::optional<T>& v)
{
    return v ? db::Value(*v) : db::Value();
}

void bindRow(db::Query& q, const PayRow& r)
{
    q.bind("DAT_GERAR", r.datGerar);
    q.bind("ANO_REF", r.anoRef);
    q.bind("MES_REF", r.mesRef);
    q.bind("USUARIO", r.usuario);
    q.bind("CD_FUNCIONA", r.cdFunciona);
    q.bind("MATRICULA", r.matricula);
    q.bind("CD_PROVENTO", r.cdProvento);
    q.bind("CPROV", r.cprov);
    q.bind("TIPOPROV", r.tipoProv);
    q.bind("OPERACAO", r.operacao);
    q.bind("FIXO", r.fixo);
    q.bind("QUANTIDADE", r.quantidade);
    q.bind("BASE_CALCULO", r.baseCalculo);
    q.bind("VL_TOTAL_PRO", opt(r.vlTotalPro));
    q.bind("VL_TOTAL_DSP", opt(r.vlTotalDsp));
    q.bind("ACAO", r.acao);
    q.bind("TIPOFOLHA", r.tipoFolha);
    q.bind("TIPODECIMO", r.tipoDecimo);
    q.bind("TIPO_CALCULO", r.tipoCalculo);
    q.bind("CD_ORGAO", r.cdOrgao);
    q.bind("CD_UNID_ORC", r.cdUnidOrc);
    q.bind("CD_SETOR", r.cdSetor);
    q.bind("CD_LOTA", r.cdLota);
    q.bind("CD_FONTE", r.cdFonte);
    q.bind("CD_DEPTO", r.cdDepto);
    q.bind("CD_CARGO", r.cdCargo);
    q.bind("VINCULO", r.vinculo);
    q.bind("REF", opt(r.ref));
    q.bind("DEP_IR", opt(r.depIr));
    q.bind("TIPOFALTA", r.tipoFalta ? db::Value(*r.tipoFalta) : db::Value());
    q.bind("CD_LOTA2", opt(r.cdLota2));
    q.bind("CH_DIF", opt(r.chDif));
    q.bind("BASE_PM", opt(r.basePm));
    q.bind("CD_FUNCAO", opt(r.cdFuncao));
}

QChar letter(const db::Value& v, char fallback)
{
    const QString s = v.toString();
    return s.isEmpty() ? QChar(fallback) : s.at(0);
}

std::optional<std::int64_t> optInt(const db::Value& v)
{
    return v.isNull() ? std::nullopt : std::optional<std::int64_t>(v.toInt());
}

std::optional<sys::Currency> optMoney(const db::Value& v)
{
    return v.isNull() ? std::nullopt : std::optional<sys::Currency>(v.toCurrency());
}

// Reads a row of "SELECT <columnList(true)>" by position.
PayRow readRowAt(const db::Query& q)
{
    int i = 0;
    auto next = [&] { return q.value(i++); };
    PayRow r;
    r.codigo = next().toInt();
    r.datGerar = next().toDate();
    r.anoRef = next().toString();
    r.mesRef = next().toString();
    r.usuario = next().toString();
    r.cdFunciona = next().toInt();
    r.matricula = next().toString();
    r.cdProvento = next().toInt();
    r.cprov = next().toString();
    r.tipoProv = letter(next(), kProvento);
    r.operacao = letter(next(), kOperacaoValor);
    r.fixo = letter(next(), kNaoFixo);
    r.quantidade = next().toCurrency();
    r.baseCalculo = next().toCurrency();
    r.vlTotalPro = optMoney(next());
    r.vlTotalDsp = optMoney(next());
    r.acao = letter(next(), kAcaoCalculada);
    r.tipoFolha = letter(next(), kFolhaNormal);
    r.tipoDecimo = letter(next(), kDecimoNenhum);
    r.tipoCalculo = letter(next(), kTipoCalculoEngine);
    r.cdOrgao = next().toInt();
    r.cdUnidOrc = next().toInt();
    r.cdSetor = next().toInt();
    r.cdLota = next().toInt();
    r.cdFonte = next().toInt();
    r.cdDepto = next().toInt();
    r.cdCargo = next().toInt();
    r.vinculo = next().toInt();
    if (db::Value v = next(); !v.isNull())
        r.ref = v.toString();
    r.depIr = optInt(next());
    if (db::Value v = next(); !v.isNull() && !v.toString().isEmpty())
        r.tipoFalta = v.toString().at(0);
    r.cdLota2 = optInt(next());
    r.chDif = optInt(next());
    r.basePm = optMoney(next());
    r.cdFuncao = optInt(next());
    return r;
}

void bindKey(db::Query& q, const PayrollKey& k)
{
    q.bind("MATRICULA", k.matricula);
    q.bind("ANO_REF", k.ano);
    q.bind("MES_REF", k.mes);
    q.bind("TIPOFOLHA", k.tipoFolha);
}

const QString kKeyCondition =
    QStringLiteral("MATRICULA = :MATRICULA AND ANO_REF = :ANO_REF AND MES_REF = :MES_REF AND TIPOFOLHA = :TIPOFOLHA");

} // namespace

struct PayRowStore::Impl
{
    db::Transaction& tx;
    std::optional<db::Query> select, insert, update, removeOne, removeCategory, removeAll, net, event;
    QHash<QString, std::optional<std::int64_t>> events;
    int prepared = 0;

    explicit Impl(db::Transaction& t) : tx(t) {}

    // The statement, prepared on first use; its text is built only then.
    template <class Text>
    db::Query& get(std::optional<db::Query>& q, Text sql)
    {
        if (!q) {
            q.emplace(tx, sql());
            ++prepared;
        }
        return *q;
    }
};

PayRowStore::PayRowStore(db::Transaction& tx) : d(std::make_unique<Impl>(tx)) {}
PayRowStore::~PayRowStore() = default;

int PayRowStore::preparedStatements() const
{
    return d->prepared;
}

std::vector<PayRow> PayRowStore::load(const PayrollKey& key)
{
    db::Query& q = d->get(d->select, [] {
        return QStringLiteral("SELECT ") + columnList(true) + QStringLiteral(" FROM FOLHA WHERE ") + kKeyCondition
               + QStringLiteral(" ORDER BY CODIGO");
    });
    bindKey(q, key);
    q.execute();
    std::vector<PayRow> rows;
    while (q.next())
        rows.push_back(readPayRow(q));
    q.close();
    return rows;
}

std::optional<std::int64_t> PayRowStore::eventOfCategory(const QString& cprov)
{
    auto it = d->events.constFind(cprov);
    if (it != d->events.constEnd())
        return *it;
    // "The first row" of the category's events is taken as the lowest code,
    // so that the choice does not depend on the order the server returns.
    db::Query& q = d->get(d->event, [] { return QStringLiteral("SELECT MIN(CODIGO) FROM PROVENTOS WHERE CPROV = :CPROV"); });
    q.bind("CPROV", cprov);
    q.execute();
    std::optional<std::int64_t> code;
    if (q.next() && !q.value(0).isNull())
        code = q.value(0).toInt();
    q.close();
    d->events.insert(cprov, code);
    return code;
}

std::optional<PayRow> PayRowStore::newRow(const PayrollKey& key, QChar tipoDecimo, const BondOfRow& bond,
                                          const QString& cprov, const QString& usuario, const QDate& hoje)
{
    const auto event = eventOfCategory(cprov);
    if (!event)
        return std::nullopt;
    return newPayRow(key, tipoDecimo, bond, *event, cprov, usuario, hoje);
}

PayRow newPayRow(const PayrollKey& key, QChar tipoDecimo, const BondOfRow& bond, std::int64_t event,
                 const QString& cprov, const QString& usuario, const QDate& hoje)
{
    PayRow r;
    r.datGerar = hoje;
    r.anoRef = key.ano;
    r.mesRef = key.mes;
    r.usuario = usuario;
    r.cdFunciona = bond.cdFunciona;
    r.matricula = key.matricula;
    r.cdProvento = event;
    r.cprov = cprov;
    r.quantidade = sys::Currency::fromUnits(1);
    r.acao = QChar(kAcaoCalculada);
    r.tipoFolha = key.tipoFolha;
    r.tipoDecimo = tipoDecimo;
    r.tipoCalculo = QChar(kTipoCalculoEngine);
    r.cdOrgao = bond.orgao;
    r.cdUnidOrc = bond.unidOrc;
    r.cdSetor = bond.setor;
    r.cdLota = bond.lotacao;
    r.cdFonte = bond.fonte;
    r.cdDepto = bond.departamento;
    r.cdCargo = bond.cargo;
    r.vinculo = bond.vinculo;
    return r;
}

void PayRowStore::add(PayRow& row)
{
    db::Query& q = d->get(d->insert, [] {
        return QStringLiteral("INSERT INTO FOLHA (") + columnList(true)
               + QStringLiteral(") VALUES (NEXT VALUE FOR GEN_FOLHA, ") + parameterList()
               + QStringLiteral(") RETURNING CODIGO");
    });
    bindRow(q, row);
    q.executeUpdate();
    row.codigo = q.value(0).toInt();
}

bool PayRowStore::update(const PayRow& row)
{
    if (!row.codigo)
        return false;
    db::Query& q = d->get(d->update, [] {
        return QStringLiteral("UPDATE FOLHA SET ") + assignmentList() + QStringLiteral(" WHERE CODIGO = :CODIGO");
    });
    bindRow(q, row);
    q.bind("CODIGO", *row.codigo);
    return q.executeUpdate() > 0;
}

bool PayRowStore::remove(std::int64_t codigo)
{
    db::Query& q = d->get(d->removeOne, [] { return QStringLiteral("DELETE FROM FOLHA WHERE CODIGO = :CODIGO"); });
    q.bind("CODIGO", codigo);
    return q.executeUpdate() > 0;
}

std::int64_t PayRowStore::removeRows(const PayrollKey& key, const QString& cprov)
{
    if (cprov.isEmpty()) {
        db::Query& q = d->get(d->removeAll, [] { return QStringLiteral("DELETE FROM FOLHA WHERE ") + kKeyCondition; });
        bindKey(q, key);
        return q.executeUpdate();
    }
    db::Query& q = d->get(d->removeCategory, [] {
        return QStringLiteral("DELETE FROM FOLHA WHERE ") + kKeyCondition + QStringLiteral(" AND CPROV = :CPROV");
    });
    bindKey(q, key);
    q.bind("CPROV", cprov);
    return q.executeUpdate();
}

PayRowStore::Written PayRowStore::write(const std::vector<PayRow>& original, std::vector<PayRow>& rows)
{
    Written w;
    QHash<std::int64_t, const PayRow*> before;
    for (const PayRow& r : original)
        if (r.codigo)
            before.insert(*r.codigo, &r);
    QSet<std::int64_t> kept;
    for (PayRow& r : rows) {
        if (!r.codigo) {
            add(r);
            ++w.added;
            continue;
        }
        kept.insert(*r.codigo);
        const PayRow* old = before.value(*r.codigo, nullptr);
        if (old && *old == r)
            continue;
        if (update(r))
            ++w.updated;
    }
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (!kept.contains(it.key()) && remove(it.key()))
            ++w.removed;
    return w;
}

sys::Currency PayRowStore::netPay(const PayrollKey& key)
{
    db::Query& q = d->get(d->net, [] {
        return QStringLiteral(
            "SELECT COALESCE(SUM(F.VL_TOTAL_PRO), 0) - COALESCE(SUM(F.VL_TOTAL_DSP), 0) FROM FOLHA F "
            "JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO "
            "WHERE F.MATRICULA = :MATRICULA AND F.ANO_REF = :ANO_REF AND F.MES_REF = :MES_REF "
            "AND F.TIPOFOLHA = :TIPOFOLHA AND P.ACUM_LIQUIDO = 'S'");
    });
    bindKey(q, key);
    q.execute();
    sys::Currency net;
    if (q.next())
        net = q.value(0).toCurrency();
    q.close();
    return net;
}

QString payRowSelectList()
{
    return columnList(true);
}

PayRow readPayRow(const db::Query& q)
{
    return readRowAt(q);
}

} // namespace calculation
