#include "DbImpl.h"
#include "ReadsAhead.h"

#include "platform/system/BlocosTemporarios.h"

#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <thread>

using namespace Firebird;

namespace db {

namespace db_query_impl {

constexpr unsigned CharsetNone = 0;
constexpr unsigned CharsetOctets = 1;
constexpr unsigned CharsetUtf8 = 4;
constexpr unsigned MaxVarying = 32765;
// Day 0 of Firebird dates (1858-11-17) as a Julian day number.
constexpr qint64 DateEpoch = 2400001;

template <class T> T load(const unsigned char* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class T> void store(unsigned char* p, T v)
{
    std::memcpy(p, &v, sizeof v);
}

bool isText(int type)
{
    return type == SQL_TEXT || type == SQL_VARYING;
}

int bytesPerChar(int charSet)
{
    switch (charSet) {
    case 4: return 4;  // UTF8
    case 3: return 3;  // UNICODE_FSS
    default: return 1;
    }
}

// The message slot of one parameter: what we send and how.
struct Slot
{
    unsigned type = 0, subType = 0, length = 0, charSet = 0;
    int scale = 0;
    bool null = false;
    QByteArray bytes;      // text, bytes or blob content
};

Slot slotFor(const Value& v, const Column& server)
{
    Slot s;
    const bool blobTarget = server.type == SQL_BLOB;
    const bool invalidTemporal = (v.holds<QDate>() && !v.toDate().isValid())
                                 || (v.holds<QTime>() && !v.toTime().isValid())
                                 || (v.holds<QDateTime>() && !v.toDateTime().isValid());
    if (v.isNull() || invalidTemporal) {
        // A null carries no value to convert: describe it as the server does.
        s.null = true;
        s.type = unsigned(server.type);
        s.subType = unsigned(server.subType);
        s.length = unsigned(server.length);
        s.scale = server.scale;
        s.charSet = unsigned(server.charSet);
        return s;
    }
    if (blobTarget) {
        s.type = SQL_BLOB;
        s.subType = unsigned(server.subType);
        s.charSet = unsigned(server.charSet);
        s.length = sizeof(ISC_QUAD);
        s.bytes = v.toBytes();
        return s;
    }
    const auto& st = v.storage();
    if (std::holds_alternative<bool>(st)) {
        s.type = SQL_BOOLEAN;
        s.length = 1;
    } else if (std::holds_alternative<std::int64_t>(st)) {
        s.type = SQL_INT64;
        s.length = 8;
    } else if (std::holds_alternative<double>(st)) {
        s.type = SQL_DOUBLE;
        s.length = 8;
    } else if (std::holds_alternative<sys::Currency>(st)) {
        s.type = SQL_INT64;
        s.length = 8;
        s.scale = -4;
    } else if (std::holds_alternative<QString>(st) || std::holds_alternative<QByteArray>(st)) {
        const bool octets = std::holds_alternative<QByteArray>(st);
        s.type = SQL_VARYING;
        s.charSet = octets ? CharsetOctets : CharsetUtf8;
        s.bytes = octets ? std::get<QByteArray>(st) : std::get<QString>(st).toUtf8();
        // Keep the slot as wide as the column so the message can be reused.
        unsigned len = unsigned(s.bytes.size());
        if (isText(server.type))
            len = std::max(len, unsigned(server.length));
        s.length = std::max(1u, std::min(len, std::max(MaxVarying, unsigned(s.bytes.size()))));
    } else if (std::holds_alternative<QDate>(st)) {
        s.type = SQL_TYPE_DATE;
        s.length = 4;
    } else if (std::holds_alternative<QTime>(st)) {
        s.type = SQL_TYPE_TIME;
        s.length = 4;
    } else if (std::holds_alternative<QDateTime>(st)) {
        s.type = SQL_TIMESTAMP;
        s.length = 8;
    }
    return s;
}

ISC_TIME encodeTime(const QTime& t)
{
    return ISC_TIME(t.msecsSinceStartOfDay()) * 10;
}

QTime decodeTime(ISC_TIME t)
{
    return QTime::fromMSecsSinceStartOfDay(int(t / 10));
}

ISC_DATE encodeDate(const QDate& d)
{
    return ISC_DATE(d.toJulianDay() - DateEpoch);
}

QDate decodeDate(ISC_DATE d)
{
    return QDate::fromJulianDay(qint64(d) + DateEpoch);
}

Value decodeText(const unsigned char* data, unsigned len, int charSet, int declaredLength, bool fixed)
{
    if (charSet == int(CharsetOctets))
        return Value(QByteArray(reinterpret_cast<const char*>(data), qsizetype(len)));
    QString s = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(len));
    if (fixed && charSet != int(CharsetNone)) {
        // A CHAR(n) arrives padded to n times the widest character: keep n characters.
        const int chars = declaredLength / bytesPerChar(charSet);
        qsizetype points = 0;
        for (qsizetype i = 0; i < s.size(); ++i)
            if (!s[i].isLowSurrogate())
                ++points;
        while (points > chars && s.endsWith(u' ')) {
            s.chop(1);
            --points;
        }
    }
    return Value(s);
}

// A select that locks the rows it reads (FOR UPDATE, WITH LOCK): it acts as a change.
bool trava(const fb::Prepared& p)
{
    static const QRegularExpression comTrava(QStringLiteral("\\bWITH\\s+LOCK\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    return p.type == isc_info_sql_stmt_select_for_upd || p.key.contains(comTrava);
}

} // namespace db_query_impl

using namespace db_query_impl;

// A select's rows read on a second connection by a thread of their own, handed over in blocks
// of whole rows (each the row message as the server's layout gives it, the same on both
// connections): in memory up to kMemoria bytes, later blocks in a temporary file, in order.
struct LeituraAdiante
{
    static constexpr std::size_t kBloco = std::size_t(1) << 16;
    static constexpr std::size_t kMemoria = std::size_t(1) << 20;

    struct Entrada
    {
        std::vector<unsigned char> bytes;   // empty when in the file
        sys::BlocosTemporarios::Lugar lugar;
        unsigned linhas = 0;
    };

    explicit LeituraAdiante(unsigned tamanhoLinha)
        : linha(tamanhoLinha)
        , arquivo([](const QString& acao, const QString& motivo) {
            throw Error(QStringLiteral("Não foi possível %1 o arquivo temporário de uma leitura: %2").arg(acao, motivo),
                        {}, 0, {});
        }, QStringLiteral("leitura-XXXXXX"))
    {
    }

    ~LeituraAdiante() { parar(); }

    void parar() noexcept
    {
        {
            std::lock_guard<std::mutex> g(m);
            pare = true;
        }
        if (trabalho.joinable())
            trabalho.join();
    }

    // Worker side: a block of `n` rows read.
    void entregar(std::vector<unsigned char>&& bytes, unsigned n)
    {
        std::lock_guard<std::mutex> g(m);
        Entrada e;
        e.linhas = n;
        if (emMemoria + bytes.size() > kMemoria) {
            e.lugar = arquivo.gravar(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        } else {
            emMemoria += bytes.size();
            e.bytes = std::move(bytes);
        }
        fila.push_back(std::move(e));
        cv.notify_one();
    }

    void semConexao()
    {
        std::lock_guard<std::mutex> g(m);
        conexaoNegada = fim = true;
        cv.notify_one();
    }

    void terminar(std::exception_ptr erro)
    {
        std::lock_guard<std::mutex> g(m);
        falha = erro;
        fim = true;
        cv.notify_one();
    }

    bool parando()
    {
        std::lock_guard<std::mutex> g(m);
        return pare;
    }

    enum class Bloco { Lido, Fim, SemConexao };

    // Caller side: the next block into `atual`; the read's failure thrown after its rows.
    Bloco proximoBloco()
    {
        std::unique_lock<std::mutex> g(m);
        cv.wait(g, [this] { return !fila.empty() || fim; });
        if (fila.empty()) {
            if (falha)
                std::rethrow_exception(falha);
            return conexaoNegada ? Bloco::SemConexao : Bloco::Fim;
        }
        Entrada e = std::move(fila.front());
        fila.pop_front();
        if (e.bytes.empty() && e.linhas > 0) {
            const QByteArray b = arquivo.ler(e.lugar);
            atual.assign(reinterpret_cast<const unsigned char*>(b.constData()),
                         reinterpret_cast<const unsigned char*>(b.constData()) + b.size());
        } else {
            emMemoria -= e.bytes.size();
            atual = std::move(e.bytes);
        }
        linhasAtual = e.linhas;
        proxima = 0;
        return Bloco::Lido;
    }

    const unsigned linha;
    std::thread trabalho;
    std::mutex m;
    std::condition_variable cv;
    std::deque<Entrada> fila;
    std::size_t emMemoria = 0;
    sys::BlocosTemporarios arquivo;
    bool pare = false, fim = false, conexaoNegada = false;
    std::exception_ptr falha;
    // The caller's block.
    std::vector<unsigned char> atual;
    unsigned linhasAtual = 0, proxima = 0;
};

struct Query::Impl
{
    std::shared_ptr<Transaction::Impl> tx;
    std::shared_ptr<Attachment::Impl> att;
    std::unique_ptr<fb::Prepared> p;
    std::vector<std::optional<Value>> bound;
    std::vector<unsigned char> inBuf;
    std::vector<unsigned char> outBuf;
    IResultSet* rs = nullptr;
    bool hasRow = false;
    bool pendingRow = false;
    std::int64_t affected = 0;
    // The status of the fetches, made at the first and cleared before each: a row read costs no
    // status of its own.
    std::unique_ptr<fb::Status> fetchStatus;
    // The current row's bytes: the row buffer, or a row of a block read ahead.
    const unsigned char* row = nullptr;
    std::unique_ptr<LeituraAdiante> adiante;
    bool leuAdiante = false;

    ~Impl()
    {
        closeCursor();
        if (att && p)
            att->release(std::move(p));
    }

    void closeCursor() noexcept
    {
        adiante.reset();
        if (rs) {
            fb::Status st;
            rs->close(st.get());
            if (st.failed())
                rs->release();
            rs = nullptr;
        }
        hasRow = false;
        pendingRow = false;
    }

    IMessageMetadata* buildInput(ITransaction* tra);

    // Where column `index` of the current row lies in the row's buffer, null for a null value;
    // std::out_of_range for a bad index, std::logic_error with no row.
    const unsigned char* valueAt(int index) const
    {
        const auto& cols = p->columns;
        if (index < 0 || std::size_t(index) >= cols.size())
            throw std::out_of_range("column index " + std::to_string(index) + " out of range");
        if (!hasRow)
            throw std::logic_error("no current row");
        if (load<short>(row + p->outNullOffsets[std::size_t(index)]) != 0)
            return nullptr;
        return row + p->outOffsets[std::size_t(index)];
    }
};

IMessageMetadata* Query::Impl::buildInput(ITransaction* tra)
{
    const auto& placeholders = p->parsed.placeholders;
    if (placeholders.empty())
        return nullptr;
    for (std::size_t i = 0; i < bound.size(); ++i)
        if (!bound[i])
            throw std::invalid_argument("parameter " + p->parsed.names[int(i)].toStdString()
                                        + " is not bound");

    std::vector<Slot> msg;
    msg.reserve(placeholders.size());
    std::vector<unsigned> shape;
    shape.reserve(placeholders.size() * 5);
    for (std::size_t k = 0; k < placeholders.size(); ++k) {
        msg.push_back(slotFor(*bound[std::size_t(placeholders[k])], p->params[k]));
        Slot& s = msg.back();
        if (s.null && p->ourShape.size() == placeholders.size() * 5) {
            // A null fits any description: keep the last one so the message is reused.
            const unsigned* prev = &p->ourShape[k * 5];
            s.type = prev[0];
            s.subType = prev[1];
            s.length = prev[2];
            s.scale = int(prev[3]);
            s.charSet = prev[4];
        }
        if (s.type == SQL_VARYING && s.bytes.size() > qsizetype(MaxVarying))
            throw Error(QStringLiteral("arithmetic exception, numeric overflow, or string truncation\n"
                                       "-string right truncation\n"
                                       "-text of %1 bytes for parameter %2 (at most %3)")
                            .arg(s.bytes.size())
                            .arg(p->parsed.names[placeholders[k]])
                            .arg(MaxVarying),
                        {isc_arith_except, isc_string_truncation}, -802, QStringLiteral("22001"), p->key);
        shape.insert(shape.end(), {s.type, s.subType, s.length, unsigned(s.scale), s.charSet});
    }

    fb::Status st;
    if (!p->ourInMeta || shape != p->ourShape) {
        IMetadataBuilder* b = fb::master()->getMetadataBuilder(st.get(), unsigned(msg.size()));
        st.check(p->key);
        for (unsigned i = 0; i < msg.size(); ++i) {
            const Slot& s = msg[i];
            b->setType(st.get(), i, s.type | 1);
            b->setSubType(st.get(), i, int(s.subType));
            b->setLength(st.get(), i, s.length);
            b->setScale(st.get(), i, s.scale);
            b->setCharSet(st.get(), i, s.charSet);
            if (st.failed())
                break;
        }
        IMessageMetadata* meta = st.failed() ? nullptr : b->getMetadata(st.get());
        b->release();
        st.check(p->key);
        if (p->ourInMeta)
            p->ourInMeta->release();
        p->ourInMeta = meta;
        p->ourShape = shape;
        p->ourLength = meta->getMessageLength(st.get());
        p->ourOffsets.resize(msg.size());
        p->ourNullOffsets.resize(msg.size());
        for (unsigned i = 0; i < msg.size(); ++i) {
            p->ourOffsets[i] = meta->getOffset(st.get(), i);
            p->ourNullOffsets[i] = meta->getNullOffset(st.get(), i);
        }
        st.check(p->key);
    }

    inBuf.assign(p->ourLength, 0);
    unsigned char* buf = inBuf.data();
    for (std::size_t i = 0; i < msg.size(); ++i) {
        const Slot& s = msg[i];
        unsigned char* at = buf + p->ourOffsets[i];
        store<short>(buf + p->ourNullOffsets[i], s.null ? -1 : 0);
        if (s.null)
            continue;
        const Value& v = *bound[std::size_t(placeholders[i])];
        switch (s.type) {
        case SQL_BLOB:
            store<ISC_QUAD>(at, fb::writeBlob(att->handle(), tra, s.bytes));
            break;
        case SQL_BOOLEAN:
            store<FB_BOOLEAN>(at, std::get<bool>(v.storage()) ? FB_TRUE : FB_FALSE);
            break;
        case SQL_INT64:
            store<ISC_INT64>(at, s.scale == 0 ? std::get<std::int64_t>(v.storage())
                                              : std::get<sys::Currency>(v.storage()).raw());
            break;
        case SQL_DOUBLE:
            store<double>(at, std::get<double>(v.storage()));
            break;
        case SQL_VARYING:
            store<unsigned short>(at, static_cast<unsigned short>(s.bytes.size()));
            std::memcpy(at + 2, s.bytes.constData(), std::size_t(s.bytes.size()));
            break;
        case SQL_TYPE_DATE:
            store<ISC_DATE>(at, encodeDate(v.toDate()));
            break;
        case SQL_TYPE_TIME:
            store<ISC_TIME>(at, encodeTime(v.toTime()));
            break;
        case SQL_TIMESTAMP: {
            const QDateTime dt = v.toDateTime();
            store<ISC_DATE>(at, encodeDate(dt.date()));
            store<ISC_TIME>(at + sizeof(ISC_DATE), encodeTime(dt.time()));
            break;
        }
        default:
            break;
        }
    }
    return p->ourInMeta;
}

Query::Query(Transaction& tx, const QString& sql)
    : d(std::make_unique<Impl>())
{
    if (!tx.impl())
        throw fb::noTransaction();
    d->tx = tx.impl()->shared_from_this();
    d->att = d->tx->att;
    if (!d->att)
        throw fb::notConnected();
    d->p = d->att->acquire(d->tx->handle(), sql);
    d->bound.resize(std::size_t(d->p->parsed.names.size()));
    d->outBuf.assign(d->p->outLength, 0);
    d->row = d->outBuf.data();
}

Query::~Query() = default;
Query::Query(Query&&) noexcept = default;
Query& Query::operator=(Query&&) noexcept = default;

const QString& Query::sql() const
{
    return d->p->key;
}

QStringList Query::parameterNames() const
{
    return d->p->parsed.names;
}

bool Query::hasParameter(const QString& name) const
{
    return d->p->parsed.indexOf(name) >= 0;
}

Query& Query::bind(const QString& name, const Value& v)
{
    const int i = d->p->parsed.indexOf(name);
    if (i < 0)
        throw std::invalid_argument("unknown parameter " + name.toStdString() + " in: " + d->p->key.toStdString());
    d->bound[std::size_t(i)] = v;
    return *this;
}

Query& Query::bindAt(int index, const Value& v)
{
    if (index < 0 || std::size_t(index) >= d->bound.size())
        throw std::out_of_range("parameter index " + std::to_string(index) + " out of range in: " + d->p->key.toStdString());
    d->bound[std::size_t(index)] = v;
    return *this;
}

Query& Query::bindNull(const QString& name)
{
    return bind(name, Value());
}

void Query::clearBindings()
{
    for (auto& b : d->bound)
        b.reset();
}

void Query::execute()
{
    d->closeCursor();
    d->affected = 0;
    d->leuAdiante = false;
    d->row = d->outBuf.data();
    ITransaction* tra = d->tx->handle();
    if (!d->p->hasCursor || trava(*d->p))
        d->tx->changed = true;
    IMessageMetadata* inMeta = nullptr;
    try {
        inMeta = d->buildInput(tra);
    } catch (Error& e) {
        e.setStatement(d->p->key); // e.g. a blob that could not be written
        throw;
    }
    void* inBuf = inMeta ? d->inBuf.data() : nullptr;
    fb::Status st;
    if (d->p->hasCursor) {
        d->rs = d->p->stmt->openCursor(st.get(), tra, inMeta, inBuf, d->p->outMeta, 0);
        st.check(d->p->key);
        return;
    }
    const bool returnsRow = !d->p->columns.empty();
    ITransaction* after = d->p->stmt->execute(st.get(), tra, inMeta, inBuf, returnsRow ? d->p->outMeta : nullptr,
                                              returnsRow ? d->outBuf.data() : nullptr);
    st.check(d->p->key);
    if (after != tra) // COMMIT / ROLLBACK prepared as a statement
        d->tx->tra = after;
    const ISC_UINT64 n = d->p->stmt->getAffectedRecords(st.get());
    d->affected = st.failed() ? 0 : std::int64_t(n);
    d->pendingRow = returnsRow;
}

namespace {
std::atomic<std::uint64_t> leiturasAdiante {0};
} // namespace

std::uint64_t readsAheadStarted() { return leiturasAdiante.load(std::memory_order_relaxed); }

void Query::executeAhead()
{
    const auto& cols = d->p->columns;
    const bool leitura = d->p->hasCursor && !trava(*d->p);
    const bool semBlob = std::none_of(cols.begin(), cols.end(), [](const Column& c) {
        return c.type == SQL_BLOB || c.type == SQL_ARRAY;
    });
    const bool comprometida = d->tx->isolation == Isolation::ReadCommittedRecVersion
                              || d->tx->isolation == Isolation::ReadCommittedNoRecVersion;
    if (!leitura || !semBlob || !comprometida || d->tx->changed || !d->att || d->att->params.database.isEmpty()) {
        execute();
        return;
    }
    d->tx->handle(); // the caller's transaction must be active, as for execute()
    for (std::size_t i = 0; i < d->bound.size(); ++i)
        if (!d->bound[i])
            throw std::invalid_argument("parameter " + d->p->parsed.names[int(i)].toStdString() + " is not bound");
    d->closeCursor();
    d->affected = 0;
    d->row = d->outBuf.data();
    d->leuAdiante = true;
    auto leitura_ = std::make_unique<LeituraAdiante>(d->p->outLength);
    LeituraAdiante* a = leitura_.get();
    std::vector<Value> valores;
    valores.reserve(d->bound.size());
    for (const auto& b : d->bound)
        valores.push_back(*b);
    const QString sql = d->p->key;
    const unsigned tamanho = d->p->outLength;
    const std::vector<unsigned> offsets = d->p->outOffsets, nulos = d->p->outNullOffsets;
    a->trabalho = std::thread([a, sql, tamanho, offsets, nulos, valores = std::move(valores),
                               params = d->att->params]() mutable {
        Attachment outra;
        try {
            outra = Attachment::attach(params);
        } catch (const Error&) {
            a->semConexao(); // no second connection (a server's limit, say): the caller reads
            return;
        }
        leiturasAdiante.fetch_add(1, std::memory_order_relaxed);
        try {
            TransactionOptions o;
            o.readOnly = true;
            Transaction t(outra, o);
            Query q(t, sql);
            if (q.d->p->outLength != tamanho || q.d->p->outOffsets != offsets || q.d->p->outNullOffsets != nulos)
                throw std::logic_error("the rows read ahead are laid out unlike the caller's: " + sql.toStdString());
            for (std::size_t i = 0; i < valores.size(); ++i)
                q.bindAt(int(i), valores[i]);
            q.execute();
            const unsigned porBloco = unsigned(std::max<std::size_t>(1, LeituraAdiante::kBloco / std::max(1u, tamanho)));
            std::vector<unsigned char> bloco;
            unsigned n = 0;
            try {
                while (!a->parando()) {
                    if (bloco.empty())
                        bloco.reserve(std::size_t(porBloco) * tamanho);
                    if (!q.next())
                        break;
                    bloco.insert(bloco.end(), q.d->outBuf.begin(), q.d->outBuf.end());
                    if (++n == porBloco) {
                        a->entregar(std::move(bloco), n);
                        bloco = {};
                        n = 0;
                    }
                }
            } catch (...) {
                // The rows read before a failing one reach the caller before the failure.
                if (n > 0)
                    a->entregar(std::move(bloco), n);
                throw;
            }
            if (n > 0)
                a->entregar(std::move(bloco), n);
            q.close();
            t.commit();
            a->terminar(nullptr);
        } catch (...) {
            a->terminar(std::current_exception());
        }
    });
    d->adiante = std::move(leitura_);
}

bool Query::readsAhead() const
{
    return d->leuAdiante;
}

bool Query::next()
{
    if (d->adiante) {
        LeituraAdiante& a = *d->adiante;
        if (a.proxima == a.linhasAtual) {
            LeituraAdiante::Bloco b;
            try {
                b = a.proximoBloco();
            } catch (...) {
                d->closeCursor();
                throw;
            }
            if (b == LeituraAdiante::Bloco::SemConexao) {
                execute();
                return next();
            }
            if (b == LeituraAdiante::Bloco::Fim) {
                d->closeCursor();
                return false;
            }
        }
        d->row = a.atual.data() + std::size_t(a.proxima++) * a.linha;
        d->hasRow = true;
        ++d->affected;
        return true;
    }
    if (d->rs) {
        if (d->fetchStatus)
            d->fetchStatus->reset();
        else
            d->fetchStatus = std::make_unique<fb::Status>();
        fb::Status& st = *d->fetchStatus;
        const int rc = d->rs->fetchNext(st.get(), d->outBuf.data());
        if (rc == IStatus::RESULT_OK) {
            d->hasRow = true;
            ++d->affected;
            return true;
        }
        if (rc == IStatus::RESULT_NO_DATA) {
            d->closeCursor();
            return false;
        }
        Error e = st.error(d->p->key);
        d->closeCursor();
        throw e;
    }
    if (d->pendingRow) {
        d->pendingRow = false;
        d->hasRow = true;
        return true;
    }
    d->hasRow = false;
    return false;
}

std::int64_t Query::executeUpdate()
{
    execute();
    if (d->p->hasCursor)
        return 0;
    // A row of returning values can be read at once.
    if (d->pendingRow) {
        d->pendingRow = false;
        d->hasRow = true;
    }
    return d->affected;
}

void Query::close()
{
    d->closeCursor();
}

std::int64_t Query::rowsAffected() const
{
    return d->affected;
}

bool Query::isSelect() const
{
    return d->p->hasCursor;
}

const std::vector<Column>& Query::columns() const
{
    return d->p->columns;
}

int Query::columnIndex(const QString& name) const
{
    // Names are mostly asked as the server spells them (upper case): found by hash; any other
    // spelling by a scan ignoring case.
    const auto i = d->p->columnByName.constFind(name);
    if (i != d->p->columnByName.cend())
        return *i;
    const auto& cols = d->p->columns;
    for (std::size_t i = 0; i < cols.size(); ++i)
        if (cols[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

Value Query::value(int index) const
{
    const unsigned char* at = d->valueAt(index);
    if (!at)
        return {};
    const Column& c = d->p->columns[std::size_t(index)];

    auto integer = [&](std::int64_t v) -> Value {
        if (c.scale == 0)
            return Value(v);
        if (c.scale > -4) {
            // Widening to four places must not wrap around (NUMERIC(18,1) near its limit).
            std::int64_t limit = std::numeric_limits<std::int64_t>::max();
            for (int i = -c.scale; i < 4; ++i)
                limit /= 10;
            if (v > limit || v < -limit)
                throw Error(QStringLiteral("arithmetic exception, numeric overflow, or string truncation\n"
                                           "-numeric value of column %1 is out of range for an amount")
                                .arg(c.name),
                            {isc_arith_except}, -802, QStringLiteral("22003"), d->p->key);
        }
        return Value(sys::Currency::fromScaled(v, -c.scale));
    };
    switch (c.type) {
    case SQL_TEXT:
        return decodeText(at, unsigned(c.length), c.charSet, c.length, true);
    case SQL_VARYING:
        return decodeText(at + 2, load<unsigned short>(at), c.charSet, c.length, false);
    case SQL_SHORT:
        return integer(load<ISC_SHORT>(at));
    case SQL_LONG:
        return integer(load<ISC_LONG>(at));
    case SQL_INT64:
        return integer(load<ISC_INT64>(at));
    case SQL_FLOAT:
        return Value(double(load<float>(at)));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return Value(load<double>(at));
    case SQL_TYPE_DATE:
        return Value(decodeDate(load<ISC_DATE>(at)));
    case SQL_TYPE_TIME:
        return Value(decodeTime(load<ISC_TIME>(at)));
    case SQL_TIMESTAMP:
        return Value(QDateTime(decodeDate(load<ISC_DATE>(at)), decodeTime(load<ISC_TIME>(at + sizeof(ISC_DATE)))));
    case SQL_BOOLEAN:
        return Value(load<FB_BOOLEAN>(at) != 0);
    case SQL_BLOB: {
        QByteArray bytes;
        try {
            bytes = fb::readBlob(d->att->handle(), d->tx->handle(), load<ISC_QUAD>(at));
        } catch (Error& e) {
            e.setStatement(d->p->key);
            throw;
        }
        if (c.subType == 1 && c.charSet != int(CharsetOctets))
            return Value(QString::fromUtf8(bytes));
        return Value(bytes);
    }
    case SQL_NULL:
        return {};
    default:
        throw std::runtime_error("column " + c.name.toStdString() + " has a type this program does not read ("
                                 + std::to_string(c.type) + ")");
    }
}

std::optional<QByteArrayView> Query::textBytes(int index) const
{
    const unsigned char* at = d->valueAt(index);
    if (!at)
        return std::nullopt;
    const Column& c = d->p->columns[std::size_t(index)];
    if (c.type == SQL_TEXT)
        return QByteArrayView(reinterpret_cast<const char*>(at), qsizetype(c.length));
    if (c.type == SQL_VARYING)
        return QByteArrayView(reinterpret_cast<const char*>(at + 2), qsizetype(load<unsigned short>(at)));
    throw std::invalid_argument("column " + c.name.toStdString() + " is not text");
}

Value Query::value(const QString& name) const
{
    const int i = columnIndex(name);
    if (i < 0)
        throw std::invalid_argument("unknown column " + name.toStdString());
    return value(i);
}

bool Query::isNull(const QString& name) const
{
    const int i = columnIndex(name);
    if (i < 0)
        throw std::invalid_argument("unknown column " + name.toStdString());
    if (!d->hasRow)
        throw std::logic_error("no current row");
    return load<short>(d->row + d->p->outNullOffsets[std::size_t(i)]) != 0;
}

} // namespace db
