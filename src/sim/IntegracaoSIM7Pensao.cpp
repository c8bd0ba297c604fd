// The municipal-pension sums of a competence by organ, sector, functional situation and court
// payroll letter, from one read of the month's pay rows; and the amounts of one organ and unit.
// Takes the register (stage 3) when the run has read it; gives FP its pension amounts.

#include "sim/IntegracaoSIMEtapas.h"

#include "data/AppErrors.h"
#include "data/MessageSink.h"

namespace sim {

namespace integracao_detail {

// The municipal-pension amounts: the secretariat code INTEGRAFOL220 gives (its 2nd and 3rd
// characters), the message and stop for an organ and unit without rows, the view of a court
// payroll letter ("D": the 13th salary's) with its joins, and the kinds summed.
QString secretariaPM(const QString& cdsecreta) { return cdsecreta.mid(1, 2); }

[[noreturn]] void semSetoresPM(const FuncaoGeral::SqlEnv& env, const QString& cdorgao, const QString& cdunidade,
                               const QString& ano)
{
    const QString texto = QStringLiteral("O órgão ") + cdorgao + QStringLiteral(" e a unidade ") + cdunidade +
                          QStringLiteral(" não têm setores na tabela de integração INTEGRAFOL220 do exercício ") + ano +
                          u'.';
    if (env.mensagens)
        env.mensagens->show(data::kAppTitle, texto, data::MessageSink::Icon::Error);
    throw data::MessageShownError(texto);
}

QString fontePM(const QString& tipofolhaTCM)
{
    return QStringLiteral("FROM %1 G JOIN FUNCIONARIO_TCMCE TC ON TC.MATRICULA = G.MATRICULA "
                          "JOIN TIPOS_FOLHA TF ON TF.COD_TIPO = G.TIPOFOLHA AND TF.TIPO_DECIMO = G.TIPODECIMO "
                          "JOIN ORGAO O ON O.CODIGO = G.CD_ORGAO JOIN SETOR S ON S.CODIGO = G.CD_SETOR "
                          "WHERE G.ANO_REF = :ANO AND G.MES_REF = :MES ")
        .arg(tipofolhaTCM == u"D" ? QStringLiteral("VIEW_DADOS_GPM13") : QStringLiteral("VIEW_DADOS_GPM"));
}

void somarPM(ValoresPM& r, const QString& tipo, Currency v)
{
    if (tipo == u"BASE_PM")
        r.base += v;
    else if (tipo == u"PATRONAL_PM" || tipo == u"RESERVA_PM")
        r.patronal += v;
    else if (tipo == u"EMPREGADOS_PM")
        r.empregados += v;
}

// The month's pay rows the pension sums read.
const QString kSelecaoFolhaPensao =
    QStringLiteral("SELECT F.MATRICULA, F.TIPOFOLHA, F.CODIGO, F.CPROV, F.CD_PROVENTO, F.VL_TOTAL_PRO, "
                   "F.VL_TOTAL_DSP, F.BASE_PM, F.TIPODECIMO, F.VINCULO, F.CD_ORGAO, F.CD_SETOR "
                   "FROM FOLHA F WHERE F.ANO_REF = :ANO AND F.MES_REF = :MES");

} // namespace integracao_detail

ValoresPM geraValoresPM_integracao(db::Transaction& tx, const FuncaoGeral::SqlEnv& env, const QString& cdorgao,
                                   const QString& cdunidade, const QList<qint64>& vinculos, const QString& sit_func,
                                   const QString& ano, const QString& mes, const QString& tipofolhaTCM)
{
    QStringList setores, secretarias;
    {
        LeitorGerador q(tx, env,
                        QStringLiteral("SELECT DISTINCT CDSETOR, CDSECRETA FROM INTEGRAFOL220 WHERE EXERCICIO = :ANO "
                                       "AND CDORGAO = :ORG AND CDUNIDADE = :UNI"),
                        {{QStringLiteral("ANO"), ano}, {QStringLiteral("ORG"), cdorgao}, {QStringLiteral("UNI"), cdunidade}});
        while (q.next()) {
            const QString setor = q.s(QStringLiteral("CDSETOR"));
            const QString secreta = secretariaPM(q.s(QStringLiteral("CDSECRETA")));
            if (!setores.contains(setor))
                setores << setor;
            if (!secretarias.contains(secreta))
                secretarias << secreta;
        }
    }
    if (setores.isEmpty())
        semSetoresPM(env, cdorgao, cdunidade, ano);
    FuncaoGeral::SqlParams params{{QStringLiteral("ANO"), ano},
                                  {QStringLiteral("MES"), mes},
                                  {QStringLiteral("SIT"), sit_func},
                                  {QStringLiteral("TP"), tipofolhaTCM}};
    auto lista = [&](const QString& prefixo, const QStringList& valores) {
        QStringList nomes;
        for (int i = 0; i < valores.size(); ++i) {
            const QString nome = prefixo + QString::number(i);
            params.emplace_back(nome, db::Value(valores.at(i)));
            nomes << u':' + nome;
        }
        return nomes.join(u',');
    };
    const QString inSecretarias = lista(QStringLiteral("SEC"), secretarias);
    const QString inSetores = lista(QStringLiteral("SET"), setores);
    const QString vinc = vinculos.isEmpty() ? QStringLiteral("1 = 1")
                                            : condicaoVinculos(QStringLiteral("G.VINCULO"), vinculos, params);
    LeitorGerador q(tx, env,
                    QStringLiteral("SELECT G.TIPO, SUM(G.VALOR) AS VALOR ") + fontePM(tipofolhaTCM) +
                        QStringLiteral("AND TC.SIT_FUNC = :SIT AND TF.COD_TIPO_TCM = :TP AND O.NUM_ORGAO IN (%1) "
                                       "AND S.NUM_SETOR IN (%2) AND %3 GROUP BY G.TIPO")
                            .arg(inSecretarias, inSetores, vinc),
                    params);
    ValoresPM r;
    while (q.next())
        somarPM(r, q.s(QStringLiteral("TIPO")), q.m(QStringLiteral("VALOR")));
    return r;
}

void somasPensaoMunicipal(db::Transaction& tx, const FuncaoGeral::SqlEnv& env, const QString& ano, const QString& mes,
                          std::vector<SomaPensao>& normal, std::vector<SomaPensao>& decimo, qsizetype memoria)
{
    integracao_detail::somasPensao(tx, env, ano, mes, normal, decimo, memoria, nullptr, nullptr);
}

// The sums, the bonds' own-scheme settings and the court rows' situations read from the
// database, or taken from `cadastro` when given (the same rows, read by the register).
void integracao_detail::somasPensao(db::Transaction& tx, const FuncaoGeral::SqlEnv& env, const QString& ano,
                                    const QString& mes, std::vector<SomaPensao>& normal,
                                    std::vector<SomaPensao>& decimo, qsizetype memoria, CadastroAgentes* cadastro,
                                    LeiturasAbertas* lidas)
{
    const FuncaoGeral::SqlParams competencia = anoMes(ano, mes);
    // The long reads opened at once, ahead: the month's pay rows and, without the register read
    // already, its functional situations and bonds' settings.
    std::unique_ptr<LeitorGerador> pagamentos =
        lidas ? lidas->tomar(tx, env, kSelecaoFolhaPensao, competencia)
              : std::make_unique<LeitorGerador>(tx, env, kSelecaoFolhaPensao, competencia, Abertura::Adiante);
    std::unique_ptr<LeitorGerador> situacoesLidas, vinculosLidos;
    if (!cadastro) {
        situacoesLidas = std::make_unique<LeitorGerador>(
            tx, env,
            QStringLiteral("SELECT MATRICULA, SIT_FUNC FROM FUNCIONARIO_TCMCE "
                           "WHERE MATRICULA IS NOT NULL AND SIT_FUNC IS NOT NULL"),
            FuncaoGeral::SqlParams(), Abertura::Adiante);
        vinculosLidos = std::make_unique<LeitorGerador>(
            tx, env,
            QStringLiteral("SELECT MATRICULA, OPT_PM, AGENT_NOCIV, APOSENTADO, FIXAR_BASE_PM, BASE_PM FROM "
                           "VINCULOS_FUNCIONARIO WHERE MATRICULA IS NOT NULL"),
            FuncaoGeral::SqlParams(), Abertura::Adiante);
    }
    // The events' flags as each payroll counts them, the bond types, the rates and the ceiling.
    data::ContribuicoesFolha regras(tx, ano + mes, ano + mes);

    // Short texts held once and named by number: the payroll types and 13th kinds, the
    // categories, the functional situations.
    std::vector<QString> textos;
    QHash<QString, quint32> numerosTextos;
    const auto numeroTexto = [&](const QString& t) {
        auto it = numerosTextos.constFind(t);
        if (it == numerosTextos.cend()) {
            it = numerosTextos.insert(t, quint32(textos.size()));
            textos.push_back(t);
        }
        return *it;
    };
    std::vector<data::FolhaContribuicoes*> regrasDoTipo; // by the payroll type's number

    // The month's counting pay rows, the own-scheme settings and the functional situations of
    // their bonds, each a record under its registration's number (the registrations as the
    // database compares them, trailing blanks dropped, held once as UTF-8 in a compact set that
    // numbers them in the order the pay rows bring them), put in that order by the bounded
    // external sort: a bond's rows then come together (in the order read) and are summed bond
    // by bond, so only the registrations and the sort's memory are held.
    enum Tipo : char { kRegistro, kSituacao, kPagamento };
    struct PorMatricula
    {
        static quint32 numero(QByteArrayView r)
        {
            quint32 n = 0;
            std::memcpy(&n, r.data(), sizeof n);
            return n;
        }
        bool operator()(QByteArrayView a, QByteArrayView b) const
        {
            const quint32 na = numero(a), nb = numero(b);
            return na != nb ? na < nb : a.at(sizeof na) < b.at(sizeof nb);
        }
    };
    sys::ChavesEscritas matriculas;
    QByteArray chaveMatricula;
    const auto utf8 = [&chaveMatricula](const QString& matricula) -> QByteArrayView {
        chaveMatricula.truncate(0);
        sys::anexarUtf8(chaveMatricula, data::semBrancosFinais(matricula));
        return chaveMatricula;
    };
    sys::OrdenacaoExterna ordem(PorMatricula{},
                                falhaArquivoTemporario(QStringLiteral("das somas da previdência municipal")), memoria);
    QByteArray registro;
    // A record begins: the registration's number and the record's kind.
    const auto comecar = [&registro](quint32 numero, Tipo tipo) {
        registro.resize(qsizetype(sizeof numero));
        std::memcpy(registro.data(), &numero, sizeof numero);
        registro += char(tipo);
    };
    // A record's fields after its kind, gathered and appended at once.
    std::array<char, 128> campos;
    std::size_t usados = 0;
    const auto gravar = [&campos, &usados](auto v) {
        std::memcpy(campos.data() + usados, &v, sizeof v);
        usados += sizeof v;
    };
    const auto acrescentar = [&] {
        registro.append(campos.data(), qsizetype(usados));
        usados = 0;
        ordem.acrescentar(registro);
    };
    const auto gravarVinculo = [&](const data::VinculoContribuicao& v) {
        gravar(quint8((v.optPm ? 1 : 0) | (v.semOpcao ? 2 : 0) | (v.aposentado ? 4 : 0) | (v.fixarBase ? 8 : 0)));
        gravar(v.percAgente);
        gravar(v.basePm);
    };
    // A registration's register records taken from `cadastro`, when its first counting pay row
    // is read.
    const auto doCadastro = [&](quint32 numero, const QString& matricula) {
        const QStringView chave = data::semBrancosFinais(matricula);
        cadastro->situacoes(chave, [&](const QString& sit) {
            comecar(numero, kSituacao);
            gravar(numeroTexto(sit));
            acrescentar();
        });
        if (const data::VinculoContribuicao* v = cadastro->contribuicao(chave)) {
            comecar(numero, kRegistro);
            gravarVinculo(*v);
            acrescentar();
        }
    };
    {
        LeitorGerador& q = *pagamentos;
        enum { kMatricula, kTipoFolha, kCodigo, kCprov, kEvento, kPro, kDsp, kBasePm, kTipoDecimo, kVinculo, kOrgao, kSetor };
        quint32 tipoFolha = 0;
        data::FolhaContribuicoes* regrasFolha = nullptr;
        // The texts' bytes as read: the payroll type and the registration compared with the row
        // before's, the category and 13th kind numbered, so each text is made once.
        BytesLidos tiposLidos(false), matriculasLidas(false), cprovs, decimos;
        std::vector<quint32> textoDoCprov, textoDoDecimo; // by the bytes' number, in `textos`
        const auto porBytes = [&](BytesLidos& lidos, std::vector<quint32>& texto, int coluna, auto&& fazer) {
            const quint32 n = lidos.ler(q, coluna);
            if (n == BytesLidos::kNulo)
                return fazer();
            if (n >= texto.size())
                texto.resize(n + 1, std::numeric_limits<quint32>::max());
            if (texto[n] == std::numeric_limits<quint32>::max())
                texto[n] = fazer();
            return texto[n];
        };
        qsizetype prefixo = 0; // the record's registration and kind, kept while the registration stays
        while (q.next()) {
            tiposLidos.ler(q, kTipoFolha);
            if (!regrasFolha || tiposLidos.mudou()) {
                tipoFolha = numeroTexto(data::semBrancosFinais(q.v(kTipoFolha).toString()).toString());
                regrasFolha = &regras.folha(ano, mes, textos[tipoFolha]);
                if (regrasDoTipo.size() <= tipoFolha)
                    regrasDoTipo.resize(tipoFolha + 1);
                regrasDoTipo[tipoFolha] = regrasFolha;
            }
            const data::EventoContribuicao* e = regrasFolha->evento(q.v(kEvento));
            if (!e)
                continue;
            matriculasLidas.ler(q, kMatricula);
            if (prefixo == 0 || matriculasLidas.mudou()) {
                const QString matricula = q.v(kMatricula).toString();
                const sys::ChavesEscritas::Numerada n = matriculas.numerar(utf8(matricula));
                if (n.nova && cadastro)
                    doCadastro(n.numero, matricula);
                comecar(n.numero, kPagamento);
                prefixo = registro.size();
            } else {
                registro.truncate(prefixo);
            }
            const quint32 cprov =
                porBytes(cprovs, textoDoCprov, kCprov, [&] { return numeroTexto(q.v(kCprov).toString()); });
            bool semDecimo = false;
            const quint32 tipoDecimo = porBytes(decimos, textoDoDecimo, kTipoDecimo, [&] {
                const db::Value v = q.v(kTipoDecimo);
                semDecimo = v.isNull();
                return numeroTexto(comoBanco(v));
            });
            const db::Value basePm = q.v(kBasePm), vinculo = q.v(kVinculo);
            gravar(tipoFolha);
            gravar(quint8((e->liquido ? 1 : 0) | (e->inss ? 2 : 0) | (e->pmss ? 4 : 0) | (basePm.isNull() ? 8 : 0) |
                          (semDecimo ? 16 : 0) | (vinculo.isNull() ? 32 : 0)));
            gravar(std::int64_t(q.v(kCodigo).toInt()));
            gravar(cprov);
            gravar(q.v(kPro).toCurrency().raw());
            gravar(q.v(kDsp).toCurrency().raw());
            gravar(basePm.isNull() ? std::int64_t(0) : basePm.toCurrency().raw());
            gravar(tipoDecimo);
            gravar(std::int64_t(vinculo.isNull() ? 0 : vinculo.toInt()));
            gravar(std::int64_t(q.v(kOrgao).toInt()));
            gravar(std::int64_t(q.v(kSetor).toInt()));
            acrescentar();
        }
        pagamentos.reset();
    }
    // The register rows of the bonds with counting pay rows (the registration first), each a
    // record of `tipo` whose fields `campos` writes.
    const auto lerCadastro = [&](LeitorGerador& q, Tipo tipo, auto&& campos) {
        while (q.next()) {
            const qint64 n = matriculas.numero(utf8(q.v(0).toString()));
            if (n < 0)
                continue;
            comecar(quint32(n), tipo);
            campos(q);
            acrescentar();
        }
    };
    if (!cadastro) {
        lerCadastro(*situacoesLidas, kSituacao,
                    [&](const LeitorGerador& q) { gravar(numeroTexto(comoBanco(q.v(1)))); });
        lerCadastro(*vinculosLidos, kRegistro, [&](const LeitorGerador& q) {
            gravarVinculo(data::VinculoContribuicao::de(q.v(1), q.v(2), q.v(3), q.v(4), q.v(5)));
        });
        situacoesLidas.reset();
        vinculosLidos.reset();
    }

    // The situations' payroll types and 13th kinds to court letters, and the organ and sector numbers.
    QMultiHash<QString, QString> letras; // payroll type + 13th kind -> court letter
    {
        LeitorGerador q(tx, env,
                        QStringLiteral("SELECT COD_TIPO, TIPO_DECIMO, COD_TIPO_TCM FROM TIPOS_FOLHA "
                                       "WHERE TIPO_DECIMO IS NOT NULL AND COD_TIPO_TCM IS NOT NULL"),
                        {});
        while (q.next())
            letras.insert(comoBanco(q.v(QStringLiteral("COD_TIPO"))) + kSep + comoBanco(q.v(QStringLiteral("TIPO_DECIMO"))),
                          comoBanco(q.v(QStringLiteral("COD_TIPO_TCM"))));
    }
    const auto numeros = [&](const char* tabela, const char* coluna) {
        QHash<qint64, QString> r;
        LeitorGerador q(tx, env,
                        QStringLiteral("SELECT CODIGO, %1 AS NUMERO FROM %2 WHERE %1 IS NOT NULL")
                            .arg(QLatin1String(coluna), QLatin1String(tabela)),
                        {});
        while (q.next())
            r.insert(q.i(QStringLiteral("CODIGO")), comoBanco(q.v(QStringLiteral("NUMERO"))));
        return r;
    };
    const QHash<qint64, QString> orgaos = numeros("ORGAO", "NUM_ORGAO");
    const QHash<qint64, QString> setores = numeros("SETOR", "NUM_SETOR");

    // Each sum by its texts (secretariat, sector, situation, letter), and found again from the
    // numbers that name them here (organ and sector codes, situation and letter in `textos`).
    QHash<QString, std::size_t> chavesNormal, chavesDecimo;
    struct ChaveSoma
    {
        qint64 orgao, setor;
        quint32 sit, letra;
        bool operator==(const ChaveSoma&) const = default;
    };
    struct HashSoma
    {
        std::size_t operator()(const ChaveSoma& k) const { return qHashMulti(0, k.orgao, k.setor, k.sit, k.letra); }
    };
    std::unordered_map<ChaveSoma, std::size_t, HashSoma> numerosNormal, numerosDecimo;
    const auto soma = [](std::vector<SomaPensao>& somas, QHash<QString, std::size_t>& chaves,
                         std::unordered_map<ChaveSoma, std::size_t, HashSoma>& numeros, const ChaveSoma& n,
                         const QString& secretaria, const QString& setor, const QString& sit,
                         const QString& letra) -> SomaPensao& {
        const auto [it, novo] = numeros.try_emplace(n, 0);
        if (novo) {
            const QString k = secretaria + kSep + setor + kSep + sit + kSep + letra;
            auto c = chaves.constFind(k);
            if (c == chaves.cend()) {
                c = chaves.insert(k, somas.size());
                somas.push_back({secretaria, setor, sit, letra, {}, {}, {}, {}});
            }
            it->second = *c;
        }
        return somas[it->second];
    };
    const auto somar = [](SomaPensao& t, Currency base, Currency patronal, Currency reserva, Currency empregados) {
        t.base += base;
        t.patronal += patronal;
        t.reserva += reserva;
        t.empregados += empregados;
    };

    // Bond by bond: its payrolls' sums, its situations and its register row (the first read;
    // none: the sums without one).
    constexpr quint32 kNenhuma = std::numeric_limits<quint32>::max();
    struct Folha
    {
        data::SomasFolhaVinculo somas;
        quint32 tipoFolha = 0, tipoDecimo = kNenhuma; // in `textos`
        qint64 orgao = 0, setor = 0;
    };
    // The court letters of a payroll type and 13th kind (in `textos`), worked out once.
    std::unordered_map<quint64, std::vector<quint32>> letrasDoTipo;
    const auto letrasDe = [&](const Folha& f) -> const std::vector<quint32>& {
        const auto [it, novo] = letrasDoTipo.try_emplace((quint64(f.tipoFolha) << 32) | f.tipoDecimo);
        if (novo) {
            const QString tipos13 =
                textos[f.tipoFolha] + kSep + (f.tipoDecimo == kNenhuma ? QString() : textos[f.tipoDecimo]);
            for (auto letra = letras.constFind(tipos13); letra != letras.cend() && letra.key() == tipos13; ++letra)
                it->second.push_back(numeroTexto(*letra));
        }
        return it->second;
    };
    std::vector<Folha> folhas;
    std::vector<quint32> situacoes; // in `textos`
    std::optional<data::VinculoContribuicao> vinculo;
    const auto somarVinculo = [&]() {
        const data::VinculoContribuicao vc = vinculo.value_or(data::VinculoContribuicao());
        for (const Folha& f : folhas) {
            if (!f.somas.naVista())
                continue;
            const auto orgao = orgaos.constFind(f.orgao);
            const auto setor = setores.constFind(f.setor);
            if (orgao == orgaos.cend() || setor == setores.cend())
                continue;
            const data::ContribuicaoFolha c = regrasDoTipo[f.tipoFolha]->calcular(f.somas, vc);
            const bool ehDecimo = textos[f.tipoFolha] == u"D";
            const std::vector<quint32>& letrasDaFolha = letrasDe(f);
            for (const quint32 sit : situacoes)
                for (const quint32 letra : letrasDaFolha) {
                    const ChaveSoma n{f.orgao, f.setor, sit, letra};
                    somar(soma(normal, chavesNormal, numerosNormal, n, *orgao, *setor, textos[sit], textos[letra]),
                          c.basePm, c.patronalPm, c.reservaPm, c.empregadosPm);
                    if (ehDecimo)
                        somar(soma(decimo, chavesDecimo, numerosDecimo, n, *orgao, *setor, textos[sit], textos[letra]),
                              c.basePm13, c.patronalPm13, c.reservaPm13, c.empregadosPm);
                }
        }
    };
    quint32 matricula = 0; // the registration of the bond being gathered
    bool primeiro = true;
    ordem.percorrer([&](QByteArrayView r) {
        const quint32 numero = PorMatricula::numero(r);
        if (primeiro || numero != matricula) {
            if (!primeiro)
                somarVinculo();
            primeiro = false;
            matricula = numero;
            folhas.clear();
            situacoes.clear();
            vinculo.reset();
        }
        const char* d = r.data() + sizeof numero;
        const Tipo tipo = Tipo(*d++);
        const auto ler = [&d](auto& v) {
            std::memcpy(&v, d, sizeof v);
            d += sizeof v;
        };
        if (tipo == kRegistro) {
            if (vinculo)
                return;
            quint8 marcas = 0;
            data::VinculoContribuicao v;
            ler(marcas);
            v.optPm = marcas & 1;
            v.semOpcao = marcas & 2;
            v.aposentado = marcas & 4;
            v.fixarBase = marcas & 8;
            ler(v.percAgente);
            ler(v.basePm);
            vinculo = v;
            return;
        }
        if (tipo == kSituacao) {
            quint32 sit = 0;
            ler(sit);
            situacoes.push_back(sit);
            return;
        }
        quint32 tipoFolha = 0, cprov = 0, tipoDecimo = 0;
        quint8 marcas = 0;
        std::int64_t codigo = 0, pro = 0, dsp = 0, basePm = 0, vinc = 0, orgao = 0, setor = 0;
        ler(tipoFolha);
        ler(marcas);
        ler(codigo);
        ler(cprov);
        ler(pro);
        ler(dsp);
        ler(basePm);
        ler(tipoDecimo);
        ler(vinc);
        ler(orgao);
        ler(setor);
        data::EventoContribuicao e;
        e.liquido = marcas & 1;
        e.inss = marcas & 2;
        e.pmss = marcas & 4;
        auto f = std::find_if(folhas.begin(), folhas.end(), [tipoFolha](const Folha& x) { return x.tipoFolha == tipoFolha; });
        if (f == folhas.end()) {
            folhas.emplace_back();
            folhas.back().tipoFolha = tipoFolha;
            f = folhas.end() - 1;
        }
        if (f->somas.somar(
                e, codigo, textos[cprov], [&] { return Currency::fromRaw(pro); }, [&] { return Currency::fromRaw(dsp); },
                [&] { return marcas & 8 ? db::Value() : db::Value(Currency::fromRaw(basePm)); })) {
            f->somas.representar(marcas & 32 ? db::Value() : db::Value(vinc),
                                 marcas & 16 ? db::Value() : db::Value(textos[tipoDecimo]));
            f->tipoDecimo = tipoDecimo;
            f->orgao = orgao;
            f->setor = setor;
        }
    });
    if (!primeiro)
        somarVinculo();
}

} // namespace sim
