// Stage 4: the public agents (500): the bonds paid in the month, then those with
// court data, under their organ and sector, stored and written in the order the
// database would give them, sorted by the program in bounded memory. Given a
// FolhaDoMes, the same read of the pay rows fills 540's value groups for stage 8.

#include "UIntegracaoEtapas.h"

#include "ArquivosIntegracao.h"

#include "platform/db/Db.h"
#include "platform/system/ChavesEscritas.h"
#include "platform/system/OrdenacaoExterna.h"

#include <QDate>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

namespace integration {

using namespace uintegracao_detalhe;

namespace {

bool fechada(const QString& s)
{
    return s == kFechada || s == kEnquadrada || s == kContabilizada;
}

// 500's bonds, as the engine's sorted reads gave them, without the engine
// holding any: the bonds paid in the month (the month's distinct (sector,
// registration) pairs with their bonds, left-joined to the bonds' court rows),
// or the bonds with court data active at the month's end or dismissed in the
// year, under their current sector (joined to their court rows). The pairs are
// read as the table gives them and made distinct by the program; the bonds and
// court rows read as stored and put together in the order of their
// registrations, walked beside the pairs; the bonds matched to their persons
// (beside the persons in the order of their codes), then put in the order of
// organ and sector (by their numbers), the bond's registration and its court
// columns (a bond without court rows first), texts compared as the database
// compares them. A bond with several court rows gives one row each. Pairs of
// sectors without an organ, of registrations without a bond and of bonds
// without a person are left out. Each step's sort holds a bounded part of its
// records in memory and the rest in a temporary file; no more than three sorts
// hold records at once, and they share the memory.
class AgentesPagos
{
public:
    enum class Fonte
    {
        Pagos,           // the bonds paid in the month, under the sectors of their pay rows
        ComDadosTcm,     // the bonds with court data active at the month's end or dismissed in the year
    };

    struct Agente
    {
        std::int64_t setor = 0;
        QString matricula, cpf, nome;   // as stored
        bool comDadosTcm = false;       // the bond's court columns, as stored, when it has a court row
        QString ingresso, vinculo, expedicao;
    };

    // With `valores`, each pay row read also goes to the value groups' records.
    // With `dadosTcm`, the bonds are joined to their court rows.
    AgentesPagos(const ContextoIntegracao& c, const SetoresIntegracao& setores, const QString& ano,
                 const QString& mes, ValoresDoMes* valores, bool dadosTcm, Fonte fonte = Fonte::Pagos)
        : m_memoria(std::max<qsizetype>((c.memoriaDaOrdem > 0 ? c.memoriaDaOrdem : kMemoria) / 3, 1))
        , m_ordem(PorLugar{}, falha(), m_memoria)
    {
        sys::OrdenacaoExterna<PorPessoa> vinculos(PorPessoa{}, falha(), m_memoria);
        lerVinculos(c, setores, ano, mes, valores, dadosTcm, fonte, vinculos);
        {
            // The persons in the order of their codes (the primary key's).
            db::Query q(c.tx(), QStringLiteral("select MATRICULA, CPF, NOME from FUNCIONARIO order by MATRICULA"));
            q.execute();
            bool haPessoa = q.next();
            vinculos.percorrer([&](QByteArrayView r) {
                const Vinculo v = fixo<Vinculo>(r);
                for (; haPessoa && q.value(0).toInt() < v.pessoa; haPessoa = q.next()) {
                }
                if (!haPessoa || q.value(0).toInt() != v.pessoa)
                    return;
                const qsizetype resto = qsizetype(sizeof(Vinculo));
                m_registro.resize(0);
                anexar(m_registro, AgentePago{v.lugar, v.setor, v.comDadosTcm});
                anexarTexto(m_registro, texto(r, resto, 0));
                anexarTexto(m_registro, q.textBytes(1).value_or(QByteArrayView()));
                anexarTexto(m_registro, q.textBytes(2).value_or(QByteArrayView()));
                for (int i = 1; v.comDadosTcm && i <= 3; ++i)
                    anexarTexto(m_registro, texto(r, resto, i));
                m_ordem.acrescentar(m_registro);
            });
        }
    }

    // The next bond, in the order of organ, sector, registration and court columns; false after the last.
    bool proximo(Agente& a)
    {
        QByteArrayView r;
        if (!m_ordem.proximo(r))
            return false;
        const AgentePago f = fixo<AgentePago>(r);
        const qsizetype resto = qsizetype(sizeof(AgentePago));
        const auto campo = [&](int i) { return QString::fromUtf8(texto(r, resto, i)); };
        a.setor = f.setor;
        a.matricula = campo(0);
        a.cpf = campo(1);
        a.nome = campo(2);
        a.comDadosTcm = f.comDadosTcm != 0;
        a.ingresso = a.comDadosTcm ? campo(3) : QString();
        a.vinculo = a.comDadosTcm ? campo(4) : QString();
        a.expedicao = a.comDadosTcm ? campo(5) : QString();
        return true;
    }

private:
    static constexpr qsizetype kMemoria = qsizetype(2) << 20;

#pragma pack(push, 1)
    // The records' fixed parts, each followed by its texts (see `anexarTexto`). A pair: the
    // sector's place and code, then the pay row's registration. A row of the register: a bond
    // (its person's code and, read under its own sector, the sector's place and code; then its
    // registration) or a court row (its registration and court columns). A bond with its court
    // row, if any: its person, the sector's place and code, then the registration and the court
    // columns. A bond with its person: the sector's place and code, then the registration, the
    // CPF, the name and the court columns.
    struct Par
    {
        quint32 lugar;
        qint32 setor;
    };
    struct Cadastro
    {
        qint32 pessoa;
        quint32 lugar;
        qint32 setor;
        quint8 linhaTcm;
    };
    struct Vinculo
    {
        qint32 pessoa;
        quint32 lugar;
        qint32 setor;
        quint8 comDadosTcm;
    };
    struct AgentePago
    {
        quint32 lugar;
        qint32 setor;
        quint8 comDadosTcm;
    };
#pragma pack(pop)

    template <class T>
    static T fixo(QByteArrayView r)
    {
        T f;
        std::memcpy(&f, r.data(), sizeof f);
        return f;
    }
    template <class T>
    static void anexar(QByteArray& registro, const T& f)
    {
        registro.append(reinterpret_cast<const char*>(&f), sizeof f);
    }
    // A text of a record: its length, then its bytes.
    static void anexarTexto(QByteArray& registro, QByteArrayView t)
    {
        anexar(registro, quint16(t.size()));
        registro.append(t);
    }
    // The i-th text of a record whose texts start at `inicio`.
    static QByteArrayView texto(QByteArrayView r, qsizetype inicio, int i)
    {
        for (;; --i) {
            quint16 n;
            std::memcpy(&n, r.data() + inicio, sizeof n);
            inicio += qsizetype(sizeof n);
            if (i == 0)
                return r.sliced(inicio, n);
            inicio += n;
        }
    }
    static QByteArrayView matricula(QByteArrayView cadastro)
    {
        return texto(cadastro, qsizetype(sizeof(Cadastro)), 0);
    }

    // The pairs by registration, then by sector.
    struct PorMatricula
    {
        bool operator()(QByteArrayView a, QByteArrayView b) const
        {
            if (const int m = data::compararUtf8ComoBanco(a.sliced(qsizetype(sizeof(Par))),
                                                          b.sliced(qsizetype(sizeof(Par))));
                m != 0)
                return m < 0;
            return fixo<Par>(a).setor < fixo<Par>(b).setor;
        }
    };
    // The register's rows by registration, each bond before its court rows.
    struct CadastroPorMatricula
    {
        bool operator()(QByteArrayView a, QByteArrayView b) const
        {
            if (const int m = data::compararUtf8ComoBanco(matricula(a), matricula(b)); m != 0)
                return m < 0;
            return fixo<Cadastro>(a).linhaTcm < fixo<Cadastro>(b).linhaTcm;
        }
    };
    // The bonds by person.
    struct PorPessoa
    {
        bool operator()(QByteArrayView a, QByteArrayView b) const
        {
            return fixo<Vinculo>(a).pessoa < fixo<Vinculo>(b).pessoa;
        }
    };
    // The bonds with their persons by the sector's place, then by registration, then by the
    // court columns (none first).
    struct PorLugar
    {
        bool operator()(QByteArrayView a, QByteArrayView b) const
        {
            const AgentePago x = fixo<AgentePago>(a), y = fixo<AgentePago>(b);
            if (x.lugar != y.lugar)
                return x.lugar < y.lugar;
            const qsizetype resto = qsizetype(sizeof(AgentePago));
            if (const int m = data::compararUtf8ComoBanco(texto(a, resto, 0), texto(b, resto, 0)); m != 0)
                return m < 0;
            if (x.comDadosTcm != y.comDadosTcm || !x.comDadosTcm)
                return x.comDadosTcm < y.comDadosTcm;
            for (int i = 3; i <= 5; ++i)
                if (const int m = data::compararUtf8ComoBanco(texto(a, resto, i), texto(b, resto, i)); m != 0)
                    return m < 0;
            return false;
        }
    };

    // The bonds of `fonte`, each with its court rows, into `vinculos`.
    void lerVinculos(const ContextoIntegracao& c, const SetoresIntegracao& setores, const QString& ano,
                     const QString& mes, ValoresDoMes* valores, bool dadosTcm, Fonte fonte,
                     sys::OrdenacaoExterna<PorPessoa>& vinculos)
    {
        const QHash<std::int64_t, quint32> lugares = lugaresDosSetores(setores);
        sys::OrdenacaoExterna<PorMatricula> pares(PorMatricula{}, falha(), m_memoria);
        if (fonte == Fonte::Pagos) {
            db::Query q(c.tx(), QStringLiteral("select CD_SETOR, MATRICULA")
                                    + (valores ? QLatin1String(ValoresDoMes::kColunas) : QLatin1String())
                                    + QStringLiteral(" from FOLHA where ANO_REF = :ANO and MES_REF = :MES"));
            q.bind(QStringLiteral("ANO"), ano).bind(QStringLiteral("MES"), mes);
            q.execute();
            while (q.next()) {
                if (valores)
                    valores->acrescentar(q);
                const std::int64_t setor = q.value(0).toInt();
                const auto lugar = lugares.constFind(setor);
                if (lugar == lugares.cend())
                    continue;
                m_registro.resize(0);
                anexar(m_registro, Par{*lugar, qint32(setor)});
                m_registro.append(*q.textBytes(1));
                pares.acrescentar(m_registro);
            }
        }
        // The bonds with a person's code (for the bonds with court data, those
        // active at the month's end or dismissed in the year, under a sector
        // with an organ) and the court rows, by registration. Read as stored
        // and sorted here: an index on texts keeps a registration ending in a
        // character below the blank after its blank-padded twin, where the
        // database's comparison (and so the pairs' order) puts it before.
        sys::OrdenacaoExterna<CadastroPorMatricula> cadastro(CadastroPorMatricula{}, falha(), m_memoria);
        {
            const bool comSetor = fonte == Fonte::ComDadosTcm;
            db::Query q(c.tx(), QStringLiteral("select MATRICULA, CD_FUNCIONA")
                                    + (comSetor ? QStringLiteral(", SETOR") : QString())
                                    + QStringLiteral(" from VINCULOS_FUNCIONARIO where MATRICULA is not null and "
                                                     "CD_FUNCIONA is not null")
                                    + (comSetor ? QStringLiteral(" and ((DAT_ADMISS <= :FIM and ATIVO = 'S') or "
                                                                 "extract(year from DATA_DESLIG) = :ANOINT)")
                                                : QString()));
            if (comSetor) {
                const QDate primeiro(ano.toInt(), mes.toInt(), 1);
                q.bind(QStringLiteral("FIM"), QDate(primeiro.year(), primeiro.month(), primeiro.daysInMonth()))
                    .bind(QStringLiteral("ANOINT"), ano.toInt());
            }
            q.execute();
            while (q.next()) {
                Cadastro f{qint32(q.value(1).toInt()), 0, 0, 0};
                if (comSetor) {
                    const std::int64_t setor = q.value(2).toInt();
                    const auto lugar = lugares.constFind(setor);
                    if (lugar == lugares.cend())
                        continue;
                    f.lugar = *lugar;
                    f.setor = qint32(setor);
                }
                m_registro.resize(0);
                anexar(m_registro, f);
                anexarTexto(m_registro, *q.textBytes(0));
                cadastro.acrescentar(m_registro);
            }
        }
        if (dadosTcm) {
            db::Query q(c.tx(), QStringLiteral("select MATRICULA, F_INGRESSO, TR_SERV_PUBLICO, NUM_EXPED "
                                               "from FUNCIONARIO_TCMCE where MATRICULA is not null"));
            q.execute();
            while (q.next()) {
                m_registro.resize(0);
                anexar(m_registro, Cadastro{0, 0, 0, 1});
                for (int i = 0; i < 4; ++i)
                    anexarTexto(m_registro, *q.textBytes(i));
                cadastro.acrescentar(m_registro);
            }
        }
        // The register walked bond by bond, each with its court rows (court rows
        // of a registration without a bond are passed over).
        QByteArrayView linha;
        bool haLinha = cadastro.proximo(linha);
        QByteArray vinculo;
        std::vector<QByteArray> linhasTcm;
        const auto proximoVinculo = [&] {
            for (; haLinha; haLinha = cadastro.proximo(linha)) {
                if (fixo<Cadastro>(linha).linhaTcm)
                    continue;
                vinculo = linha.toByteArray();
                linhasTcm.clear();
                for (haLinha = cadastro.proximo(linha);
                     haLinha && fixo<Cadastro>(linha).linhaTcm
                     && data::compararUtf8ComoBanco(matricula(linha), matricula(vinculo)) == 0;
                     haLinha = cadastro.proximo(linha))
                    linhasTcm.push_back(linha.toByteArray());
                return true;
            }
            return false;
        };
        // The bond under a sector, once for each of its court rows (or once without any, if `sempre`).
        const auto acrescentar = [&](quint32 lugar, qint32 setor, bool sempre) {
            const Cadastro v = fixo<Cadastro>(vinculo);
            const auto gravar = [&](const QByteArray* tcm) {
                m_registro.resize(0);
                anexar(m_registro, Vinculo{v.pessoa, lugar, setor, quint8(tcm ? 1 : 0)});
                anexarTexto(m_registro, matricula(vinculo));
                for (int i = 1; tcm && i <= 3; ++i)
                    anexarTexto(m_registro, texto(*tcm, qsizetype(sizeof(Cadastro)), i));
                vinculos.acrescentar(m_registro);
            };
            for (const QByteArray& tcm : linhasTcm)
                gravar(&tcm);
            if (linhasTcm.empty() && sempre)
                gravar(nullptr);
        };
        if (fonte == Fonte::ComDadosTcm) {
            while (proximoVinculo()) {
                const Cadastro v = fixo<Cadastro>(vinculo);
                acrescentar(v.lugar, v.setor, false);
            }
            return;
        }
        bool haVinculo = proximoVinculo();
        QByteArray anterior;
        std::optional<qint32> setorAnterior;
        pares.percorrer([&](QByteArrayView r) {
            const Par p = fixo<Par>(r);
            const QByteArrayView mp = r.sliced(qsizetype(sizeof(Par)));
            // The distinct pairs: a registration met again in the same sector adds nothing.
            if (setorAnterior == p.setor && data::compararUtf8ComoBanco(anterior, mp) == 0)
                return;
            setorAnterior = p.setor;
            anterior.resize(0);
            anterior.append(mp);
            for (; haVinculo; haVinculo = proximoVinculo()) {
                const int ordem = data::compararUtf8ComoBanco(matricula(vinculo), mp);
                if (ordem < 0)
                    continue;
                if (ordem == 0)
                    acrescentar(p.lugar, p.setor, true);
                break;
            }
        });
    }

    static sys::BlocosTemporarios::Falha falha()
    {
        return [](const QString& acao, const QString& motivo) {
            throw IntegracaoError(
                QStringLiteral("Não foi possível %1 o arquivo temporário dos agentes públicos: %2").arg(acao, motivo));
        };
    }

    qsizetype m_memoria;
    sys::OrdenacaoExterna<PorLugar> m_ordem;
    QByteArray m_registro;
};

} // namespace

bool geraINTEGRAFOL500(const ContextoIntegracao& c, const QString& arquivo, const QString& ano, const QString& mes)
{
    return geraINTEGRAFOL500(c, arquivo, ano, mes, nullptr);
}

bool geraINTEGRAFOL500(const ContextoIntegracao& c, const QString& arquivo, const QString& ano, const QString& mes,
                       FolhaDoMes* folha)
{
    const QString comp = mes + ano;
    if (folha)
        folha->valores.reset();
    try {
        const bool fechado = fechada(situacao(c, ano, mes));
        if (!fechado) {
            gravarRegistro(c.tx(), 500, arquivo, QStringLiteral("DTCOMPFPAG is null"));
            c.tx().commitRetaining();
            return true;
        }
        c.tx().execute(QStringLiteral("delete from INTEGRAFOL500 where EXERCICIO = :ANO and DTCOMPFPAG = :COMP"),
                       {{QStringLiteral("ANO"), ano}, {QStringLiteral("COMP"), comp}});
        db::Query grava(c.tx(), QStringLiteral(
            "insert into INTEGRAFOL500 (EXERCICIO, DTCOMPFPAG, CDMATRICUL, CDSECRETA, CDSETOR, CDCPFAGENT, "
            "NOMEAGENTE, FRMINGRESS, TIPOVINCUL, NUEXPENOME) values (:ANO, :COMP, :MAT, :SEC, :SETOR, :CPF, :NOME, "
            ":FI, :TV, :EXP)"));
        grava.bind(QStringLiteral("ANO"), ano).bind(QStringLiteral("COMP"), comp);
        // Court data is kept only where the court asks for it. Without any, every
        // bond's court columns are null and the bonds with court data are none.
        const bool haDadosTcm = !db::scalar(c.tx(), QStringLiteral("select first 1 1 from FUNCIONARIO_TCMCE")).isNull();
        const SetoresIntegracao setores = lerSetores(c);
        // The bonds paid in the month, then the bonds with court data (AgentesPagos);
        // a key met again keeps its first row.
        ValoresDoMes* valores = nullptr;
        if (folha) {
            auto lidos = std::make_unique<ValoresDoMes>(c, ano, mes);
            lidos->lerTipos(c);
            valores = lidos.get();
            folha->valores = std::move(lidos);
        }
        std::optional<AgentesPagos> agentes;
        agentes.emplace(c, setores, ano, mes, valores, haDadosTcm);
        bool comDadosTcm = false;

        // The file is written as the rows are stored, in the same order.
        const LinhasRegistro registro(c.tx(), 500,
                                      {"EXERCICIO", "DTCOMPFPAG", "CDMATRICUL", "CDSECRETA", "CDSETOR", "CDCPFAGENT",
                                       "NOMEAGENTE", "FRMINGRESS", "TIPOVINCUL", "NUEXPENOME"});
        // The court columns of a bond without court data.
        const QString semDado = db::Value().toString().trimmed();
        int n = 0;
        sys::ChavesEscritas gravadas;
        QByteArray chave;
        AgentesPagos::Agente agente;
        // A row read: stored and returned unless its key was written already.
        const auto gravar = [&](std::vector<db::Value>& linha, const QString& sec, const QString& setor,
                                const QString& matricula, const QString& cpfLido, const QString& nomeLido,
                                const QString& ingresso, const QString& vinculo, const QString& expedicao) {
            c.passo(QStringLiteral("Gerando agentes públicos "), ++n, 0);
            const QString mat = cdMatricul(matricula);
            chave.resize(0);
            anexarChave(chave, {sec, setor, mat});
            if (!gravadas.inserir(chave))
                return false;
            const QString cpf = cdCpfAgent(cpfLido), nome = corte(nomeLido, 60), fi = corte(ingresso, 1),
                          tv = corte(vinculo, 1), exp = corte(expedicao, 10);
            grava.bind(QStringLiteral("MAT"), mat).bind(QStringLiteral("SEC"), sec)
                .bind(QStringLiteral("SETOR"), setor).bind(QStringLiteral("CPF"), cpf)
                .bind(QStringLiteral("NOME"), nome).bind(QStringLiteral("FI"), fi).bind(QStringLiteral("TV"), tv)
                .bind(QStringLiteral("EXP"), exp);
            grava.executeUpdate();
            linha = {ano, comp, mat, sec, setor, cpf, nome, fi, tv, exp};
            return true;
        };
        registro.gravar(arquivo, [&](std::vector<db::Value>& linha) {
            for (;;) {
                while (agentes->proximo(agente)) {
                    const SetoresIntegracao::Setor& st = setores.de(agente.setor);
                    if (gravar(linha, st.sec, st.setor, agente.matricula.trimmed(), agente.cpf.trimmed(),
                               agente.nome.trimmed(), agente.comDadosTcm ? agente.ingresso.trimmed() : semDado,
                               agente.comDadosTcm ? agente.vinculo.trimmed() : semDado,
                               agente.comDadosTcm ? agente.expedicao.trimmed() : semDado))
                        return true;
                }
                if (!haDadosTcm || comDadosTcm)
                    return false;
                comDadosTcm = true;
                agentes.emplace(c, setores, ano, mes, nullptr, true, AgentesPagos::Fonte::ComDadosTcm);
                n = 0;
            }
        });
        c.tx().commitRetaining();
        return true;
    } catch (const IntegracaoError& e) {
        // A temporary file of the paid bonds or of the values could not be written or read back.
        if (folha)
            folha->valores.reset();
        c.tx().rollbackRetaining();
        c.aviso(e.message());
        return false;
    } catch (const std::exception&) {
        if (folha)
            folha->valores.reset();
        c.tx().rollbackRetaining();
        return false;
    }
}

} // namespace integration
