// The keys the generators compare records by, the long reads and their progress, and the small
// tables every generator looks codes up in (INTEGRAFOL220's organs and units, the pay events).
// Takes the context's transaction; gives the later stages their keys, readers and look-ups.

#include "sim/IntegracaoSIMEtapas.h"

namespace sim {

namespace integracao_detail {

QString data8(const db::Value& v)
{
    if (v.isNull())
        return QStringLiteral("18991230");
    const QDate d = v.toDate();
    int ano = 0, mes = 0, dia = 0;
    d.getDate(&ano, &mes, &dia); // the calendar's parts worked out once
    if (!d.isValid() || ano < 1 || ano > 9999)
        return d.toString(QStringLiteral("yyyyMMdd"));
    // yyyyMMdd by hand: the locale-aware formatting cost more than the rest of a line.
    const int numeros[] = {ano, mes, dia};
    const int larguras[] = {4, 2, 2};
    QString r(8, Qt::Uninitialized);
    QChar* c = r.data() + 8;
    for (int i = 2; i >= 0; --i) {
        int n = numeros[i];
        for (int k = 0; k < larguras[i]; ++k, n /= 10)
            *--c = QChar(u'0' + n % 10);
    }
    return r;
}

// A key compared whole and without regard to letter case.
QString chave(std::initializer_list<QString> partes)
{
    qsizetype tamanho = 0;
    for (const QString& p : partes)
        tamanho += p.size() + 1;
    QString k;
    k.reserve(tamanho);
    for (const QString& p : partes) {
        k += p.toUpper();
        k += kSep;
    }
    return k;
}

// Such a key as UTF-8 in `k`, built in place: the part's letters made upper case, the part
// followed by the separator.
void anexarChave(QByteArray& k, QStringView parte)
{
    sys::anexarUtf8(k, parte, true);
    k += char(kSep.unicode());
}

// Such a key as its UTF-8 bytes, made in `k` (its storage reused from key to key).
const QByteArray& chaveUtf8(QByteArray& k, std::initializer_list<QStringView> partes)
{
    k.truncate(0);
    for (const QStringView p : partes)
        anexarChave(k, p);
    return k;
}

// The competence of the integration tables: month then year.
QString compIntegracao(const ParametrosIntegracao& p) { return p.mes + p.ano; }

// A long read: the one the run opened at its start when there is one, else opened now, ahead.
std::unique_ptr<LeitorGerador> leituraLonga(const ContextoIntegracao& c, const QString& sql,
                                            const FuncaoGeral::SqlParams& params)
{
    if (LeiturasAbertas* a = abertas(c))
        return a->tomar(c.tx, c.env, sql, params);
    return std::make_unique<LeitorGerador>(c.tx, c.env, sql, params, Abertura::Adiante);
}

Setores220::Setores220(const ContextoIntegracao& c, const QString& ano)
{
    LeitorGerador q(c.tx, c.env,
                    QStringLiteral("SELECT CDSECRETA, CDSETOR, CDORGAO, CDUNIDADE FROM INTEGRAFOL220 "
                                   "WHERE EXERCICIO = :ANO ORDER BY DTCOMPINIC DESC"),
                    {{QStringLiteral("ANO"), ano}});
    while (q.next()) {
        const QString k = q.s(QStringLiteral("CDSECRETA")) + kSep + q.s(QStringLiteral("CDSETOR"));
        if (!m_codigos.contains(k))
            m_codigos.insert(k, {q.s(QStringLiteral("CDORGAO")), q.s(QStringLiteral("CDUNIDADE"))});
    }
}

Eventos::Eventos(const ContextoIntegracao& c)
{
    LeitorGerador q(c.tx, c.env,
                    QStringLiteral("SELECT P.CODIGO, P.NOME, P.TIPO, P.CPROV, P.INF_TCM, IR.CODIGO AS IR, IR.CD_TCM, "
                                   "IR.CLASSIFICACAO, IR.T_AMPARO, IR.NUM_AMPARO, IR.DATA_AMPARO, IR.DATA_PUBLI_AMP, "
                                   "IR.NUM_DECRETO, IR.DATA_DECRETO, IR.DTA_PUBLI_DECRETO FROM PROVENTOS P "
                                   "LEFT JOIN IR_TCM_CE IR ON IR.CD_PROVENTO = P.CODIGO ORDER BY P.CODIGO, IR.CODIGO"),
                    {});
    while (q.next()) {
        const qint64 codigo = q.i(QStringLiteral("CODIGO"));
        if (m_eventos.contains(codigo))
            continue;
        Evento e;
        e.existe = true;
        e.temTcm = !q.v(QStringLiteral("IR")).isNull();
        e.nome = q.s(QStringLiteral("NOME"));
        e.tipo = q.s(QStringLiteral("TIPO"));
        if (e.temTcm) {
            e.cprov = q.s(QStringLiteral("CPROV"));
            e.infTcm = q.s(QStringLiteral("INF_TCM"));
        }
        e.cdTcm = q.s(QStringLiteral("CD_TCM"));
        e.classificacao = q.s(QStringLiteral("CLASSIFICACAO"));
        e.tAmparo = q.s(QStringLiteral("T_AMPARO"));
        e.numAmparo = q.s(QStringLiteral("NUM_AMPARO"));
        e.numDecreto = q.s(QStringLiteral("NUM_DECRETO"));
        e.dataAmparo = q.v(QStringLiteral("DATA_AMPARO"));
        e.dataPubliAmp = q.v(QStringLiteral("DATA_PUBLI_AMP"));
        e.dataDecreto = q.v(QStringLiteral("DATA_DECRETO"));
        e.dtaPubliDecreto = q.v(QStringLiteral("DTA_PUBLI_DECRETO"));
        m_eventos.insert(codigo, e);
    }
}

// The court item code: the organ-type digit and the court code padded to 3, or the event code
// padded to 3 when the court code is "000" or the event has no court data.
QString codigoItemIntegracao(const ParametrosIntegracao& p, const Evento& e, const QString& item)
{
    bool ok = false;
    const qint64 codigo = item.trimmed().toLongLong(&ok);
    const QString cdTcm = e.temTcm ? e.cdTcm : QStringLiteral("000");
    if (!ok && FuncaoGeral::PadleftChar(cdTcm, u'0', 3) == u"000")
        return p.tipoOrg + FuncaoGeral::PadleftChar(item.trimmed(), u'0', 3);
    return geradores::codigoItem(p.tipoOrg == u"1", cdTcm, codigo);
}

QString campo(const ds::Dataset& d, const char* nome) { return d.fieldByName(QLatin1String(nome)).asString(); }

void guardar(ds::Dataset& d, const char* nome, const QString& valor) { guardarCampo(d, QLatin1String(nome), valor); }

// A record set whose fields are looked up by name once each (a generator stores some fifteen to
// forty fields a line).
class Campos
{
public:
    // The record set's controls are off while it is filled (no display follows each field).
    explicit Campos(ds::Dataset& d) : m_d(d) { m_d.disableControls(); }
    ~Campos() { m_d.enableControls(); }
    Campos(const Campos&) = delete;
    Campos& operator=(const Campos&) = delete;
    operator ds::Dataset&() { return m_d; }
    operator const ds::Dataset&() const { return m_d; }
    void append() { m_d.append(); }
    void post() { m_d.post(); }
    ds::Field& fieldByName(const QString& nome) { return m_d.fieldByName(nome); }
    // The field of a name given as a literal (found by the literal's address after the first time).
    // The fields are asked in the same order record after record: the one after the last found is
    // tried first.
    ds::Field& campo(const char* nome)
    {
        if (m_proximo < m_campos.size() && m_campos[m_proximo].first == nome)
            return *m_campos[m_proximo++].second;
        for (std::size_t i = 0; i < m_campos.size(); ++i)
            if (m_campos[i].first == nome) {
                m_proximo = i + 1;
                return *m_campos[i].second;
            }
        ds::Field& f = m_d.fieldByName(QLatin1String(nome));
        m_campos.emplace_back(nome, &f);
        m_proximo = m_campos.size();
        return f;
    }

private:
    ds::Dataset& m_d;
    std::vector<std::pair<const char*, ds::Field*>> m_campos;
    std::size_t m_proximo = 0;
};

QString campo(Campos& d, const char* nome) { return d.campo(nome).asString(); }

void guardar(Campos& d, const char* nome, const QString& valor)
{
    ds::Field& f = d.campo(nome);
    f.setAsString(f.size() > 0 ? valor.left(f.size()) : valor);
}

// A text as the database's equality sees it: trailing blanks do not count.
QString comoBanco(const db::Value& v) { return data::semBrancosFinais(v.toString()).toString(); }

// `texto` into `destino`, whose storage is kept from one value to the next (no allocation once it
// has grown).
void copiarTexto(QString& destino, QStringView texto)
{
    destino.resize(texto.size());
    std::copy_n(texto.data(), texto.size(), destino.data());
}

// The day of a court payroll type ("AN" ...): normal, complementary or 13th; a type outside
// the nine takes the normal day.
QString diaDoTipo(const ParametrosIntegracao& p, const QString& tpFol)
{
    const QString letra = tpFol.mid(1, 1);
    const QString dia = letra == u"C" ? p.diaComplementar : letra == u"D" ? p.diaDecimo : p.diaNormal;
    return FuncaoGeral::PadleftChar(dia.isEmpty() ? p.diaNormal : dia, u'0', 2);
}

// The competence's year and month as ANO and MES.
FuncaoGeral::SqlParams anoMes(const QString& ano, const QString& mes)
{
    return {{QStringLiteral("ANO"), ano}, {QStringLiteral("MES"), mes}};
}

QString matricula7(const QString& cdmatricul) { return FuncaoGeral::PadleftChar(cdmatricul.mid(1, 7), u'0', 7); }

// A failure of the temporary file of a sort: "Não foi possível criar|gravar|ler o arquivo
// temporário <deQue>: <motivo>".
sys::BlocosTemporarios::Falha falhaArquivoTemporario(QString deQue)
{
    return [deQue = std::move(deQue)](const QString& acao, const QString& motivo) {
        throw std::runtime_error(
            QStringLiteral("Não foi possível %1 o arquivo temporário %2: %3").arg(acao, deQue, motivo).toStdString());
    };
}

ParametrosIntegracao comDias(ParametrosIntegracao p)
{
    if (p.diaComplementar.isEmpty())
        p.diaComplementar = p.diaNormal;
    if (p.diaDecimo.isEmpty())
        p.diaDecimo = p.diaNormal;
    return p;
}

QString dataEmissao(const ParametrosIntegracao& p, const QString& tpFol)
{
    return p.ano + p.mes + diaDoTipo(p, tpFol);
}

} // namespace integracao_detail

} // namespace sim
