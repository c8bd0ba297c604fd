// The agents' register: bonds, persons and court rows read once and joined here, kept in a
// temporary file by registration; with the dependants and the posts' court codes. Takes the
// run's reads opened ahead; gives AP its rows and CR, AF and the pension sums each bond's data.

#include "sim/IntegracaoSIMEtapas.h"

#include "calculation/TabelasImpostos.h"

namespace sim {

namespace integracao_detail {

// The bonds with a registration by person, and the persons by number (each through its key's
// index, which follows the order the rows are stored in): read side by side, each bond meets its
// person without a look-up. The selections' columns in the order the readers take them.
const QString kSelecaoVinculos = QStringLiteral(
    "SELECT VF.MATRICULA, VF.CD_FUNCIONA, VF.HORA_SEM, VF.DATA_DESLIG, VF.SETOR, VF.CARGO, VF.HORAS_TRAB, "
    "VF.OPT_PM, VF.AGENT_NOCIV, VF.APOSENTADO, VF.FIXAR_BASE_PM, VF.BASE_PM "
    "FROM VINCULOS_FUNCIONARIO VF WHERE VF.MATRICULA IS NOT NULL ORDER BY VF.CD_FUNCIONA");
const QString kSelecaoPessoas = QStringLiteral(
    "SELECT F.MATRICULA, F.CPF, F.NOME, F.MAE, F.PAI, F.DATANASC, F.RG, F.ORG_EMISSOR, F.RG_UFORGEMIS, "
    "F.T_ELEITOR, F.ESTADO_CIVIL, F.GRAU_INSTRUCAO, F.SEXO, F.TELEFONE1, F.RUA, F.NRUA, F.CEP, F.PIS_PASEP, "
    "F.TIPO_PIS_PASEP, F.COD_IBGE FROM FUNCIONARIO F ORDER BY F.MATRICULA");
// The court rows in their stored order: a registration's rows in the order its index gave them.
const QString kSelecaoDadosTcm = QStringLiteral(
    "SELECT FT.MATRICULA, FT.NUM_EXPED, FT.TIPO_EXPED, FT.DATA_EXPED, FT.TIPO_AMPARO, FT.NUM_AMPARO, "
    "FT.DATA_AMPARO, FT.DATA_PUBLI_AMPARO, FT.DATA_POSSE, FT.F_INGRESSO, FT.TR_SERV_PUBLICO, FT.SIT_FUNC, "
    "FT.REG_FUNC, FT.REG_PREV, FT.TIPO_DE_CARGO FROM FUNCIONARIO_TCMCE FT WHERE FT.MATRICULA IS NOT NULL");

// The columns kept as yyyyMMdd (data8).
constexpr bool dataCadastro(int coluna)
{
    return coluna == kDataDeslig || coluna == kDataNasc || coluna == kDataExped || coluna == kDataAmparo ||
           coluna == kDataPubliAmparo || coluna == kDataPosse;
}

// The columns read as whole numbers (the others, dates aside, are texts).
constexpr bool textoCadastro(int coluna)
{
    return coluna != kPessoa && coluna != kHoraSem && coluna != kCargo && coluna != kHorasTrab;
}

// `bytes` (UTF-8) into `destino` as the text a value of them reads (QString::fromUtf8), the
// storage of `destino` reused: a plain ASCII text is widened in place.
void textoDeUtf8(QString& destino, QByteArrayView bytes)
{
    if (!std::all_of(bytes.begin(), bytes.end(), [](char b) { return uchar(b) < 0x80; })) {
        destino = QString::fromUtf8(bytes);
        return;
    }
    destino.resize(bytes.size());
    char16_t* d = reinterpret_cast<char16_t*>(destino.data());
    for (const char b : bytes)
        *d++ = char16_t(uchar(b));
}

// One of the register's selections (a long read, ahead), its texts read in place
// (db::Query::textBytes).
class LeituraCadastro
{
public:
    LeituraCadastro(const ContextoIntegracao& c, const QString& selecao) : m_q(leituraLonga(c, selecao, {})) {}
    bool next() { return m_q->next(); }
    db::Value v(int i) const { return m_q->v(i); }
    std::optional<QByteArrayView> bytes(int i) const { return m_q->bytes(i); }

private:
    std::unique_ptr<LeitorGerador> m_q;
};

// The dependants for the family allowance the competence may count, and the selection's values.
const QString kSelecaoDependentes =
    QStringLiteral("SELECT COD_FUNCIO, DAT_NASC, DTA_VENC_SF, TIPO_DEP FROM DEPENDENTES "
                   "WHERE DEP_SF = 'S' AND (DAT_NASC >= :DESDE OR TIPO_DEP = '05')");

FuncaoGeral::SqlParams parametrosDependentes(const ParametrosIntegracao& p)
{
    const QDate primeiroDia(p.ano.toInt(), p.mes.toInt(), 1);
    // An invalid competence keeps every dependant (NumDepend refuses it).
    const QDate nascidosDesde = primeiroDia.isValid() ? primeiroDia.addYears(-14).addMonths(-1) : QDate(1, 1, 1);
    return {{QStringLiteral("DESDE"), nascidosDesde}};
}

// Each person's dependants for the family allowance in the competence, by person code: the
// payroll's rule (calculation::NumDepend with "N", which counts only those marked for the
// allowance) applied to each dependant as it is read, so only the counts are held. A dependant
// who turned fourteen more than a month before the competence's first day counts only as kind
// "05" (the allowance's end is never later than his fourteenth birthday), so the others are
// left in the database.
QHash<std::int64_t, int> dependentesSalarioFamilia(const ContextoIntegracao& c, const ParametrosIntegracao& p)
{
    QHash<std::int64_t, int> r;
    const std::unique_ptr<LeitorGerador> leitor = leituraLonga(c, kSelecaoDependentes, parametrosDependentes(p));
    LeitorGerador& q = *leitor;
    // A person's dependants mostly come together: they are counted as a group, the group ending
    // where the person changes.
    std::vector<calculation::DependenteImposto> grupo;
    std::int64_t pessoa = 0;
    const auto contar = [&] {
        if (!grupo.empty())
            if (const int n = calculation::NumDepend(grupo, p.mes, p.ano, QStringLiteral("N")))
                r[pessoa] += n;
        grupo.clear();
    };
    while (q.next()) {
        if (const std::int64_t codigo = q.v(0).toInt(); grupo.empty() || codigo != pessoa) {
            contar();
            pessoa = codigo;
        }
        calculation::DependenteImposto& dep = grupo.emplace_back();
        dep.datNasc = q.v(1).toDate();
        dep.depSf = true; // DEP_SF is one character, 'S' by the selection
        const db::Value vence = q.v(2);
        dep.dtaVencSf = vence.isNull() ? QDate() : vence.toDate();
        dep.tipoDep = q.v(3).toString().trimmed();
    }
    contar();
    return r;
}

CbosTcm cbosTcm(const ContextoIntegracao& c)
{
    CbosTcm r;
    LeitorGerador q(c.tx, c.env,
                    QStringLiteral("SELECT CT.CD_CARGO, CB.NR_CBO FROM CARGOS_TCMCE CT JOIN CBO_TCM CB "
                                   "ON CB.CODIGO = CT.CD_CBO_TCM WHERE CT.CD_CARGO IS NOT NULL "
                                   "ORDER BY CT.CD_CARGO, CT.RDB$DB_KEY"),
                    {});
    while (q.next())
        if (const qint64 cargo = q.i(QStringLiteral("CD_CARGO")); !r.contains(cargo))
            r.insert(cargo, q.s(QStringLiteral("NR_CBO")));
    return r;
}

// Chains the last element of `elos` at the end of `cadeia` (places kept as place + 1; 0: none).
template <class Elos, class Cadeia>
void encadearUltimo(Elos& elos, Cadeia& cadeia)
{
    const quint32 este = quint32(elos.size());
    if (cadeia.ultimo)
        elos[cadeia.ultimo - 1].proximo = este;
    else
        cadeia.primeiro = este;
    cadeia.ultimo = este;
}

CadastroAgentes::CadastroAgentes(const ContextoIntegracao& c)
    : m_blocos(nullptr, QStringLiteral("zz-cadastro-agentes-XXXXXX"))
{
    // The three selections opened at once (ahead: read side by side while the rows come).
    LeituraCadastro tcmLidos(c, kSelecaoDadosTcm);
    LeituraCadastro vf(c, kSelecaoVinculos);
    LeituraCadastro pessoas(c, kSelecaoPessoas);
    // The small tables, by their keys.
    QHash<qint64, QString> setores, cargos;
    {
        LeitorGerador q(c.tx, c.env, QStringLiteral("SELECT CODIGO, INF_TCM FROM SETOR"), {});
        while (q.next())
            setores.insert(q.v(0).toInt(), q.v(1).toString().trimmed());
    }
    {
        LeitorGerador q(c.tx, c.env, QStringLiteral("SELECT CODIGO, CBO FROM CARGOS"), {});
        while (q.next())
            cargos.insert(q.v(0).toInt(), q.v(1).toString().trimmed());
    }
    // The towns the persons live in, each looked up by its key the first time a person has it
    // (a register's persons live in few of the country's towns): its name and state, or none
    // when no town has the code.
    QHash<QString, std::optional<std::pair<QString, QString>>> municipios;
    const auto municipio = [&](QStringView codigo) -> const std::optional<std::pair<QString, QString>>& {
        const QString chave = data::semBrancosFinais(codigo).toString();
        if (const auto m = municipios.constFind(chave); m != municipios.cend())
            return *m;
        std::optional<std::pair<QString, QString>>& achado = municipios[chave];
        LeitorGerador q(c.tx, c.env,
                        QStringLiteral("SELECT NOME_MUNICIPIO, COD_UF FROM MUNICIPIO WHERE COD_IBGE = :COD"),
                        {{QStringLiteral("COD"), chave}});
        if (q.next())
            achado.emplace(q.v(0).toString().trimmed(), q.v(1).toString().trimmed());
        return achado;
    };

    std::array<QString, kColunasCadastro> valores;
    std::array<QStringView, kColunasCadastro> textos;
    quint64 nulos = 0;
    const auto marcar = [&nulos](int coluna, bool nulo) {
        const quint64 bit = quint64(1) << coluna;
        nulos = nulo ? nulos | bit : nulos & ~bit;
    };
    // A column's text as the lines take it (trimmed; a date as data8), its null flag in
    // `nulos`: column `i` of `q`, read in place when it is a text.
    const auto guardar = [&](int coluna, const LeituraCadastro* q, int i) {
        QString& v = valores[std::size_t(coluna)];
        if (dataCadastro(coluna) || !textoCadastro(coluna)) {
            const db::Value valor = q ? q->v(i) : db::Value();
            marcar(coluna, valor.isNull());
            v = dataCadastro(coluna) ? data8(valor) : valor.toString();
            textos[std::size_t(coluna)] = dataCadastro(coluna) ? QStringView(v) : QStringView(v).trimmed();
            return;
        }
        const std::optional<QByteArrayView> bytes = q ? q->bytes(i) : std::nullopt;
        marcar(coluna, !bytes);
        if (bytes)
            textoDeUtf8(v, *bytes);
        else
            v.truncate(0);
        textos[std::size_t(coluna)] = QStringView(v).trimmed();
    };
    // A column of a small table: null when its key is null or not there.
    const auto procurado = [&](int coluna, const QString* achado) {
        marcar(coluna, !achado);
        valores[std::size_t(coluna)] = achado ? *achado : QString();
        textos[std::size_t(coluna)] = valores[std::size_t(coluna)];
    };
    QString chaveLida; // a registration or town code as read
    const auto texto = [&chaveLida](const LeituraCadastro& q, int i) -> std::optional<QStringView> {
        const std::optional<QByteArrayView> bytes = q.bytes(i);
        if (!bytes)
            return std::nullopt;
        textoDeUtf8(chaveLida, *bytes);
        return QStringView(chaveLida);
    };

    // The court rows, each its columns' texts (kNumExped to kTipoCargo) in a block, chained by
    // registration in the order read.
    constexpr int kColunasTcm = kTipoCargo - kNumExped + 1;
    sys::BlocosTemporarios tcm(nullptr, QStringLiteral("zz-cadastro-tcm-XXXXXX"));
    JanelaBlocos janelaTcm(tcm);
    struct Elo
    {
        sys::BlocosTemporarios::Lugar lugar;
        quint32 proximo = 0; // the next row's place in `elos` + 1; 0: the last one
    };
    struct Cadeia
    {
        quint32 primeiro = 0, ultimo = 0; // places in `elos` + 1
    };
    std::vector<Elo> elos;
    data::PorChave<Cadeia> cadeias;
    // The row's functional situation as the pension sums take it (trailing blanks dropped;
    // none when null), chained by registration in the order read.
    QHash<QString, quint32> numerosSituacoes;
    const auto guardarSituacao = [&](std::uint64_t chave) {
        if (nulos & (quint64(1) << kSitFunc))
            return;
        const QString sit = data::semBrancosFinais(valores[kSitFunc]).toString();
        auto n = numerosSituacoes.constFind(sit);
        if (n == numerosSituacoes.cend()) {
            n = numerosSituacoes.insert(sit, quint32(m_textosSituacoes.size()));
            m_textosSituacoes.push_back(sit);
        }
        m_situacoes.push_back({*n, 0});
        encadearUltimo(m_situacoes, m_cadeiasSituacoes[chave]);
    };
    {
        LeituraCadastro& q = tcmLidos;
        QByteArray bloco;
        while (q.next()) {
            for (int i = 0; i < kColunasTcm; ++i)
                guardar(kNumExped + i, &q, 1 + i);
            qsizetype tamanho = qsizetype(sizeof nulos);
            for (int i = 0; i < kColunasTcm; ++i)
                tamanho += qsizetype(sizeof(quint32)) + textos[std::size_t(kNumExped + i)].size() * 2;
            bloco.resize(tamanho);
            char* p = bloco.data();
            std::memcpy(p, &nulos, sizeof nulos);
            p += sizeof nulos;
            for (int i = 0; i < kColunasTcm; ++i) {
                const QStringView t = textos[std::size_t(kNumExped + i)];
                const quint32 n = quint32(t.size());
                std::memcpy(p, &n, sizeof n);
                std::memcpy(p + sizeof n, t.utf16(), std::size_t(n) * sizeof(char16_t));
                p += sizeof n + std::size_t(n) * sizeof(char16_t);
            }
            elos.push_back({janelaTcm.escrito(tcm.gravar(bloco)), 0});
            const std::uint64_t chaveTcm = m_chaves.chave(texto(q, 0).value_or(QStringView()));
            guardarSituacao(chaveTcm);
            encadearUltimo(elos, cadeias[chaveTcm]);
        }
    }
    // A court row's columns back from its block (views into `bloco`).
    const auto dadosTcm = [&](QByteArrayView bloco) {
        const char* p = bloco.constData();
        const char* const fim = p + bloco.size();
        if (fim - p < qsizetype(sizeof(quint64)))
            LinhaCadastro::danificado();
        quint64 n = 0;
        std::memcpy(&n, p, sizeof n);
        p += sizeof n;
        for (int i = 0; i < kColunasTcm; ++i) {
            const int coluna = kNumExped + i;
            marcar(coluna, (n >> coluna) & 1U);
            quint32 tamanho = 0;
            if (fim - p < qsizetype(sizeof tamanho))
                LinhaCadastro::danificado();
            std::memcpy(&tamanho, p, sizeof tamanho);
            p += sizeof tamanho;
            if ((fim - p) / qsizetype(sizeof(char16_t)) < qsizetype(tamanho))
                LinhaCadastro::danificado();
            textos[std::size_t(coluna)] = QStringView(reinterpret_cast<const char16_t*>(p), qsizetype(tamanho));
            p += qsizetype(tamanho) * qsizetype(sizeof(char16_t));
        }
    };

    // The bonds, each meeting its person (the persons' reader kept at the first number not
    // below the bond's) and its court rows.
    bool temPessoa = pessoas.next();
    constexpr int kColunasPessoa = kTipoPis - kCpf + 1;
    std::optional<qint64> pessoaGuardada; // whose columns are in `valores` (none: the nulls')
    bool guardadas = false;
    quint64 nulosPessoa = 0;
    const auto guardarPessoa = [&](bool achada) {
        const LeituraCadastro* q = achada ? &pessoas : nullptr;
        guardar(kPessoa, q, 0);
        for (int i = 0; i < kColunasPessoa; ++i)
            guardar(kCpf + i, q, 1 + i);
        const std::optional<QStringView> codIbge = q ? texto(*q, 1 + kColunasPessoa) : std::nullopt;
        const std::optional<std::pair<QString, QString>>* m = codIbge ? &municipio(*codIbge) : nullptr;
        procurado(kMunicipio, m && *m ? &(*m)->first : nullptr);
        procurado(kUf, m && *m ? &(*m)->second : nullptr);
        nulosPessoa = nulos;
    };
    QByteArray bloco;
    while (vf.next()) {
        const db::Value codPessoa = vf.v(1);
        std::optional<qint64> pessoa;
        if (!codPessoa.isNull()) {
            const qint64 p = codPessoa.toInt();
            while (temPessoa && pessoas.v(0).toInt() < p)
                temPessoa = pessoas.next();
            if (temPessoa && pessoas.v(0).toInt() == p)
                pessoa = p;
        }
        if (!guardadas || pessoa != pessoaGuardada) {
            guardarPessoa(pessoa.has_value());
            pessoaGuardada = pessoa;
            guardadas = true;
        }
        nulos = nulosPessoa;
        guardar(kMatricula, &vf, 0);
        guardar(kHoraSem, &vf, 2);
        guardar(kDataDeslig, &vf, 3);
        const db::Value codSetor = vf.v(4);
        const auto s = codSetor.isNull() ? setores.cend() : setores.constFind(codSetor.toInt());
        procurado(kSetorInf, s == setores.cend() ? nullptr : &*s);
        guardar(kCargo, &vf, 5);
        const auto g = nulos & (quint64(1) << kCargo) ? cargos.cend() : cargos.constFind(vf.v(5).toInt());
        procurado(kCbo, g == cargos.cend() ? nullptr : &*g);
        guardar(kHorasTrab, &vf, 6);

        // One row for each court row, in their order; one with the court columns null without.
        const std::uint64_t chave = m_chaves.chave(valores[kMatricula]);
        if (!m_contribuicoes.procurar(chave))
            m_contribuicoes[chave] = data::VinculoContribuicao::de(vf.v(7), vf.v(8), vf.v(9), vf.v(10), vf.v(11));
        const Cadeia* cadeia = cadeias.procurar(chave);
        std::optional<sys::BlocosTemporarios::Lugar> lugar;
        const auto gravarLinha = [&] {
            LinhaCadastro::montar(bloco, textos, nulos);
            const sys::BlocosTemporarios::Lugar l = m_janela.escrito(m_blocos.gravar(bloco));
            if (lugar)
                lugar->tamanho += l.tamanho;
            else
                lugar = l;
        };
        if (!cadeia) {
            for (int i = 0; i < kColunasTcm; ++i)
                guardar(kNumExped + i, nullptr, 0);
            gravarLinha();
        } else {
            for (quint32 e = cadeia->primeiro; e; e = elos[e - 1].proximo) {
                dadosTcm(janelaTcm.ler(elos[e - 1].lugar));
                gravarLinha();
            }
        }
        // The registration is the bonds' unique key: each has its rows in one place.
        m_lugares[chave] = *lugar;
    }
    // The row of a registration no bond has: every column null, as the outer join gave.
    for (int coluna = 0; coluna < kColunasCadastro; ++coluna) {
        valores[std::size_t(coluna)] = dataCadastro(coluna) ? data8(db::Value()) : QString();
        textos[std::size_t(coluna)] = valores[std::size_t(coluna)];
    }
    LinhaCadastro::montar(bloco, textos, ~quint64(0));
    m_nula = LinhaCadastro(bloco);
}

const std::vector<LinhaCadastro>& CadastroAgentes::de(QStringView matricula)
{
    m_linhas.clear();
    const std::optional<std::uint64_t> chave = m_chaves.procurar(matricula);
    const sys::BlocosTemporarios::Lugar* lugar = chave ? m_lugares.procurar(*chave) : nullptr;
    if (!lugar) {
        m_linhas.push_back(m_nula);
        return m_linhas;
    }
    const QByteArrayView blocos = m_janela.ler(*lugar);
    qsizetype inicio = 0;
    while (inicio < blocos.size()) {
        const qsizetype n = LinhaCadastro::tamanho(blocos.sliced(inicio));
        m_linhas.emplace_back(blocos.sliced(inicio, n).toByteArray());
        inicio += n;
    }
    return m_linhas;
}

const std::vector<DadosVinculo>& CadastroAgentes::vinculos(QStringView matricula)
{
    const QStringView chave = data::semBrancosFinais(matricula);
    if (m_temUltima && chave == m_ultimaChave)
        return m_ultima;
    copiarTexto(m_ultimaChave, chave);
    m_temUltima = true;
    // The texts are copied into the storage of the previous answer's (no allocation a row).
    const std::vector<LinhaCadastro>& linhas = de(m_ultimaChave);
    m_ultima.resize(linhas.size());
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        const LinhaCadastro& r = linhas[i];
        DadosVinculo& d = m_ultima[i];
        for (const auto& [campo, coluna] : {std::pair{&d.cpf, kCpf}, {&d.ingresso, kIngresso},
                                            {&d.vinculo, kTrServPublico}, {&d.ato, kNumExped},
                                            {&d.tipoAto, kTipoExped}, {&d.dataAto, kDataExped},
                                            {&d.horas, kHorasTrab}, {&d.setorInf, kSetorInf}})
            copiarTexto(*campo, r.t(coluna));
    }
    return m_ultima;
}

const data::VinculoContribuicao* CadastroAgentes::contribuicao(QStringView matricula)
{
    const std::optional<std::uint64_t> chave = m_chaves.procurar(matricula);
    return chave ? m_contribuicoes.procurar(*chave) : nullptr;
}

} // namespace integracao_detail

} // namespace sim
