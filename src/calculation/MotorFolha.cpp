#include "calculation/MotorFolha.h"
#include "calculation/TercoFeriasFolha.h"

#include "data/HistoricoEventos.h"

#include <algorithm>
#include <stdexcept>

namespace calculation {

// ---------------------------------------------------------------- bond and registers

BondOfRow VinculoMotor::linha() const
{
    BondOfRow b;
    b.cdFunciona = cdFunciona;
    b.orgao = orgao;
    b.unidOrc = unidOrc;
    b.setor = setor;
    b.lotacao = lotacao;
    b.fonte = fonte;
    b.departamento = departamento;
    b.cargo = cargo;
    b.vinculo = vinculo;
    return b;
}

std::optional<std::int64_t> RegistrosMotor::eventoDaCategoria(const QString& cprov) const
{
    auto it = m_porCategoria.constFind(cprov);
    if (it == m_porCategoria.cend())
        return std::nullopt;
    return *it;
}

const VinculoMotor* RegistrosMotor::vinculo(const QString& matricula) const
{
    auto it = vinculos.constFind(matricula);
    return it == vinculos.cend() ? nullptr : &*it;
}

void RegistrosMotor::indexar()
{
    m_porCategoria.clear();
    for (const EventoItem& e : itens.eventos) {
        auto it = m_porCategoria.find(e.cprov);
        if (it == m_porCategoria.end() || e.codigo < *it)
            m_porCategoria.insert(e.cprov, e.codigo);
    }
}

namespace {

std::int64_t inteiro(const QString& texto, const char* nome)
{
    bool ok = false;
    const std::int64_t v = texto.trimmed().toLongLong(&ok);
    if (!ok)
        throw std::invalid_argument(QStringLiteral("Código inválido (%1): \"%2\".")
                                        .arg(QString::fromLatin1(nome), texto)
                                        .toStdString());
    return v;
}

} // namespace

ArgumentosCalculo ArgumentosCalculo::de(const QString& ano, const QString& mes, const QString& cd_funciona,
                                        const QString& matricula, const QString& NIVSAL, const QString& cd_cargo,
                                        const QString& sTipoFolha, TTipoDecimo TipoDecimo)
{
    ArgumentosCalculo a;
    a.ano = ano;
    a.mes = mes;
    a.cdFunciona = inteiro(cd_funciona, "pessoa");
    a.matricula = matricula;
    if (!NIVSAL.trimmed().isEmpty())
        a.nivsal = inteiro(NIVSAL, "nível salarial");
    a.cdCargo = cd_cargo.trimmed().isEmpty() ? 0 : inteiro(cd_cargo, "cargo");
    a.tipoFolha = sTipoFolha.isEmpty() ? QChar(kFolhaNormal) : sTipoFolha.at(0);
    a.tipoDecimo = TipoDecimo;
    return a;
}

VinculoItem ContextoMotor::vinculoItem() const
{
    VinculoItem v;
    if (const VinculoItem* carregado = registros.itens.vinculo(vinculo.matricula))
        v = *carregado;
    v.matricula = vinculo.matricula;
    v.cdNivsal = argumentos.nivsal;
    if (argumentos.cdCargo != 0)
        v.cargo = argumentos.cdCargo;
    return v;
}

// ---------------------------------------------------------------- the payroll in memory

FolhaMemoria::FolhaMemoria(FolhasItens& folhas, PayrollKey chave)
    : m_folhas(folhas), m_chave(std::move(chave))
{
    // Rows added earlier on the same loads (another bond's run) keep their codes.
    if (m_folhas.proximoProvisorio < kPrimeiroProvisorio)
        m_folhas.proximoProvisorio = kPrimeiroProvisorio;
}

std::int64_t FolhaMemoria::proximoCodigo()
{
    return m_folhas.proximoProvisorio++;
}

std::vector<PayRow>& FolhaMemoria::linhasDoVinculo(const QString& matricula)
{
    return m_folhas.porMatricula[matricula];
}

bool FolhaMemoria::daFolha(const PayRow& r) const
{
    return r.matricula == m_chave.matricula && r.anoRef == m_chave.ano && r.mesRef == m_chave.mes
           && r.tipoFolha == m_chave.tipoFolha;
}

std::vector<const PayRow*> FolhaMemoria::linhas() const
{
    std::vector<const PayRow*> r;
    for (const PayRow& l : m_folhas.linhas(m_chave.matricula))
        if (daFolha(l))
            r.push_back(&l);
    return r;
}

const PayRow* FolhaMemoria::linha(std::int64_t codigo) const
{
    for (const PayRow& l : m_folhas.linhas(m_chave.matricula))
        if (l.codigo == codigo && daFolha(l))
            return &l;
    return nullptr;
}

std::vector<std::int64_t> FolhaMemoria::codigos(const std::function<bool(const PayRow&)>& filtro) const
{
    std::vector<std::int64_t> r;
    for (const PayRow* l : linhas())
        if (!filtro || filtro(*l))
            r.push_back(*l->codigo);
    return r;
}

std::vector<std::int64_t> FolhaMemoria::porOrdem(const TabelasItens& tabelas,
                                                 const std::function<bool(const PayRow&)>& filtro) const
{
    struct Item
    {
        QString ordem;
        std::int64_t codigo;
    };
    std::vector<Item> itens;
    for (const PayRow* l : linhas()) {
        const EventoItem* e = tabelas.evento(l->cdProvento);
        if (!e)
            continue; // a walk joins the event: a row without one is not walked
        if (!filtro || filtro(*l))
            itens.push_back({e->ordem, *l->codigo});
    }
    std::stable_sort(itens.begin(), itens.end(), [](const Item& a, const Item& b) { return a.ordem < b.ordem; });
    std::vector<std::int64_t> r;
    r.reserve(itens.size());
    for (const Item& i : itens)
        r.push_back(i.codigo);
    return r;
}

bool FolhaMemoria::temPorEvento(const TabelasItens& tabelas, const QString& cprov) const
{
    for (const PayRow* l : linhas()) {
        const EventoItem* e = tabelas.evento(l->cdProvento);
        if (e && e->cprov == cprov)
            return true;
    }
    return false;
}

bool FolhaMemoria::temPorCopia(const QString& cprov) const
{
    for (const PayRow* l : linhas())
        if (l->cprov == cprov)
            return true;
    return false;
}

void FolhaMemoria::escalas(PayRow& r)
{
    r.quantidade = storedQuantity(r.quantidade);
    r.baseCalculo = storedQuantity(r.baseCalculo);
    if (r.vlTotalPro)
        r.vlTotalPro = storedAmount(*r.vlTotalPro);
    if (r.vlTotalDsp)
        r.vlTotalDsp = storedAmount(*r.vlTotalDsp);
    if (r.basePm)
        r.basePm = storedAmount(*r.basePm);
}

void FolhaMemoria::postar(const PayRow& editada)
{
    if (!editada.codigo)
        throw std::logic_error("a row posted in edit has a code");
    const std::int64_t codigo = *editada.codigo;
    for (PayRow& l : linhasDoVinculo(m_chave.matricula)) {
        if (l.codigo != codigo || !daFolha(l))
            continue;
        l = editada;
        escalas(l);
        if (provisorio(codigo)) {
            m_inseridasCalculadas.insert(codigo);
        } else {
            if (!m_calculadas.contains(codigo))
                m_ordemCalculadas.push_back(codigo);
            m_calculadas.insert(codigo, l);
        }
        return;
    }
    throw std::logic_error("a row posted in edit no longer exists");
}

std::int64_t FolhaMemoria::inserir(PayRow nova)
{
    const std::int64_t codigo = proximoCodigo();
    nova.codigo = codigo;
    escalas(nova);
    linhasDoVinculo(nova.matricula).push_back(std::move(nova));
    m_inseridas.push_back(codigo);
    return codigo;
}

void FolhaMemoria::remover(std::int64_t codigo)
{
    auto& v = linhasDoVinculo(m_chave.matricula);
    auto it = std::find_if(v.begin(), v.end(), [&](const PayRow& l) { return l.codigo == codigo && daFolha(l); });
    if (it == v.end())
        return;
    v.erase(it);
    if (provisorio(codigo)) {
        m_inseridas.erase(std::remove(m_inseridas.begin(), m_inseridas.end(), codigo), m_inseridas.end());
        m_inseridasCalculadas.remove(codigo);
    } else {
        m_removidas.push_back(codigo);
    }
}

int FolhaMemoria::removerCategoria(const QString& cprov, const std::function<bool(const PayRow&)>& filtro)
{
    const auto alvo = codigos([&](const PayRow& l) { return l.cprov == cprov && (!filtro || filtro(l)); });
    for (std::int64_t c : alvo)
        remover(c);
    return int(alvo.size());
}

void FolhaMemoria::outraAtualizada(const PayRow& linha)
{
    for (PayRow& l : linhasDoVinculo(linha.matricula))
        if (l.codigo == linha.codigo) {
            l = linha;
            escalas(l);
            break;
        }
    PayRow gravada = linha;
    escalas(gravada);
    auto it = std::find_if(m_outrasInseridas.begin(), m_outrasInseridas.end(),
                           [&](const PayRow& r) { return r.codigo == linha.codigo; });
    if (it != m_outrasInseridas.end()) {
        *it = gravada; // added in this run: written once with its last values
        return;
    }
    m_outrasAtualizadas.push_back(gravada);
}

void FolhaMemoria::outraInserida(PayRow linha)
{
    linha.codigo = proximoCodigo();
    escalas(linha);
    linhasDoVinculo(linha.matricula).push_back(linha);
    m_outrasInseridas.push_back(std::move(linha));
}

AlteracoesFolha FolhaMemoria::alteracoes() const
{
    AlteracoesFolha a;
    a.chave = m_chave;
    for (std::int64_t c : m_ordemCalculadas)
        a.calculadas.push_back(m_calculadas.value(c));
    for (std::int64_t c : m_inseridas)
        if (const PayRow* l = linha(c))
            a.inseridas.push_back({*l, m_inseridasCalculadas.contains(c)});
    a.removidas = m_removidas;
    a.outrasAtualizadas = m_outrasAtualizadas;
    a.outrasInseridas = m_outrasInseridas;
    return a;
}

void aplicarResultado(PayRow& linha, const ResultadoItem& r, FolhaMemoria& memoria, AlteracoesFolha& alteracoes)
{
    if (r.base)
        linha.baseCalculo = *r.base;
    if (r.quantidade)
        linha.quantidade = *r.quantidade;
    if (r.ref)
        linha.ref = *r.ref;
    for (const QString& m : r.mensagens)
        alteracoes.mensagem(m);
    for (const PayRow& o : r.atualizar)
        memoria.outraAtualizada(o);
    for (const PayRow& o : r.incluir)
        memoria.outraInserida(o);
}

// ---------------------------------------------------------------- writing

namespace {

// Savepoints nest: a caller's own unit may hold one of its own.
const char* const kMarca = "SAVEPOINT CALCULO_VINCULO";
const char* const kLibera = "RELEASE SAVEPOINT CALCULO_VINCULO";
const char* const kDesfaz = "ROLLBACK TO SAVEPOINT CALCULO_VINCULO";

} // namespace

struct GravacaoAlteracoes::Impl
{
    db::Transaction& tx;
    PayRowStore& folha;
    GravacaoEmprestimos emprestimos;
    std::optional<db::Query> marca, libera, desfaz, ferias, base, concessao;

    Impl(db::Transaction& t, PayRowStore& f) : tx(t), folha(f), emprestimos(t, f) {}

    db::Query& preparado(std::optional<db::Query>& q, const char* sql)
    {
        if (!q)
            q.emplace(tx, QString::fromLatin1(sql));
        return *q;
    }

    void gravarFerias(const RegistroFerias& f)
    {
        db::Query& q = preparado(ferias,
            "INSERT INTO FERIAS (CODIGO, CD_FUNCIONA, MATRICULA, INIAQUIS, FIMAQUISI, GOZOINI, GOZOFIM, ANO_REF, "
            "MES_REF, TIPOFOLHA) VALUES (NEXT VALUE FOR GEN_FERIAS_ID, :P, :M, :IA, :FA, :GI, :GF, :A, :MES, :T)");
        q.bind("P", f.cdFunciona)
            .bind("M", f.matricula)
            .bind("IA", f.iniAquis)
            .bind("FA", f.fimAquisi)
            .bind("GI", f.gozoIni)
            .bind("GF", f.gozoFim)
            .bind("A", f.ano)
            .bind("MES", f.mes)
            .bind("T", QString(f.tipoFolha));
        q.executeUpdate();
    }

    // What TRG_FOLHA_EDITAR does to the bond's grant of the row's event when
    // the row is updated, for a row left as it is (same statements, same
    // column types: FOLHA's are the block's parameters). A grant that already
    // holds the value is left unwritten: the table has no update trigger, so
    // its row is the same either way.
    void efeitoNaConcessao(const PayRow& r)
    {
        db::Query& q = preparado(concessao,
            "EXECUTE BLOCK (MAT VARCHAR(8) = :MAT, EVENTO INTEGER = :EVENTO, PESSOA INTEGER = :PESSOA, "
            "BASE NUMERIC(9,3) = :BASE, QTDE NUMERIC(9,3) = :QTDE) AS "
            "DECLARE VARIABLE GRANT_ID INTEGER; "
            "DECLARE VARIABLE EVENT_FIXO CHAR(1); "
            "BEGIN "
            "  GRANT_ID = NULL; "
            "  SELECT MAX(C.CODIGO) FROM CONCESSAO_ITENS C WHERE C.MATRICULA = :MAT AND C.CONC_CD_PROVENTO = :EVENTO "
            "    INTO :GRANT_ID; "
            "  IF (GRANT_ID IS NULL) THEN "
            "  BEGIN "
            "    SELECT P.FIXO FROM PROVENTOS P WHERE P.CODIGO = :EVENTO INTO :EVENT_FIXO; "
            "    INSERT INTO CONCESSAO_ITENS (CODIGO, CONC_CD_PROVENTO, CON_CD_FUNCIONA, MATRICULA, VALOR, QTDE, FIXO) "
            "    VALUES (GEN_ID(GEN_CONCESSAO_ITENS_ID, 1), :EVENTO, :PESSOA, :MAT, :BASE, :QTDE, :EVENT_FIXO); "
            "  END "
            "  ELSE "
            "    UPDATE CONCESSAO_ITENS SET VALOR = :BASE WHERE CODIGO = :GRANT_ID "
            "      AND VALOR IS DISTINCT FROM CAST(:BASE AS NUMERIC(18,2)); "
            "END");
        q.bind("MAT", r.matricula)
            .bind("EVENTO", r.cdProvento)
            .bind("PESSOA", r.cdFunciona)
            .bind("BASE", r.baseCalculo)
            .bind("QTDE", r.quantidade);
        q.executeUpdate();
    }

    void gravarBase(const BaseIrrf13& b)
    {
        db::Query& q = preparado(base,
            "UPDATE OR INSERT INTO BASES (MATRICULA, ANO, MES, TIPO_FOL, BASE_IRRF) VALUES (:M, :A, :MES, :T, :B) "
            "MATCHING (ANO, MATRICULA, MES, TIPO_FOL)");
        q.bind("M", b.matricula).bind("A", b.ano).bind("MES", b.mes).bind("T", QString(b.tipoFol)).bind("B", b.baseIrrf);
        q.executeUpdate();
    }
};

GravacaoAlteracoes::GravacaoAlteracoes(db::Transaction& tx, PayRowStore& folha)
    : d(std::make_unique<Impl>(tx, folha))
{
}

GravacaoAlteracoes::~GravacaoAlteracoes() = default;

void GravacaoAlteracoes::gravar(AlteracoesFolha& a)
{
    d->preparado(d->marca, kMarca).executeUpdate();
    try {
        escrever(a);
        // One bond's calculation: the payroll's copy of the flags of the events
        // it computed takes the flags it used, unless the payroll is closed
        // (the run over many bonds does the same for the whole payroll).
        QSet<QString> matriculas{a.chave.matricula};
        for (const PayRow& r : a.outrasInseridas)
            matriculas.insert(r.matricula);
        for (const QString& m : matriculas)
            data::atualizarHistoricoEventosVinculo(d->tx, m, a.chave.ano, a.chave.mes, a.chave.tipoFolha);
        d->preparado(d->libera, kLibera).executeUpdate();
    } catch (...) {
        a.codigosGravados.clear();
        d->preparado(d->desfaz, kDesfaz).executeUpdate();
        d->preparado(d->libera, kLibera).executeUpdate();
        throw;
    }
}

void GravacaoAlteracoes::escrever(AlteracoesFolha& a, const std::function<bool(const PayRow&)>& inalterada)
{
    PayRowStore& folha = d->folha;
    for (const PayRow& r : a.calculadas)
        if (inalterada && inalterada(r))
            d->efeitoNaConcessao(r);
        else
            folha.update(r);
    QHash<std::int64_t, std::int64_t>& reais = a.codigosGravados;
    reais.clear();
    for (AlteracoesFolha::Inserida& i : a.inseridas) {
        const std::int64_t provisorio = *i.linha.codigo;
        folha.add(i.linha);
        reais.insert(provisorio, *i.linha.codigo);
        if (i.calculada)
            folha.update(i.linha);
    }
    for (std::int64_t c : a.removidas)
        folha.remove(c);
    for (const PayRow& r : a.outrasAtualizadas)
        if (r.codigo && FolhaMemoria::provisorio(*r.codigo) && reais.contains(*r.codigo)) {
            PayRow real = r;
            real.codigo = reais.value(*r.codigo);
            folha.update(real);
        } else {
            folha.update(r);
        }
    for (PayRow& r : a.outrasInseridas) {
        const std::int64_t provisorio = *r.codigo;
        folha.add(r);
        reais.insert(provisorio, *r.codigo);
    }
    for (const RegistroFerias& f : a.ferias)
        d->gravarFerias(f);
    for (const BaseIrrf13& b : a.bases)
        d->gravarBase(b);
    if (!a.emprestimos.empty()) {
        for (ParcelaEmprestimo& p : a.emprestimos)
            if (p.linha.codigo && FolhaMemoria::provisorio(*p.linha.codigo))
                p.linha.codigo = reais.value(*p.linha.codigo);
        d->emprestimos.gravar(a.emprestimos);
    }
}

void gravarAlteracoes(db::Transaction& tx, PayRowStore& folha, AlteracoesFolha& a)
{
    GravacaoAlteracoes(tx, folha).gravar(a);
}

void aplicarCodigos(FolhasItens& folhas, const AlteracoesFolha& a)
{
    if (a.codigosGravados.isEmpty())
        return;
    // Provisional codes are only on the rows added: the bond's own and the other bonds' rows added.
    QSet<QString> matriculas{a.chave.matricula};
    for (const AlteracoesFolha::Inserida& i : a.inseridas)
        matriculas.insert(i.linha.matricula);
    for (const PayRow& r : a.outrasInseridas)
        matriculas.insert(r.matricula);
    for (const QString& m : matriculas) {
        auto it = folhas.porMatricula.find(m);
        if (it == folhas.porMatricula.end())
            continue;
        for (PayRow& r : *it)
            if (r.codigo && FolhaMemoria::provisorio(*r.codigo) && a.codigosGravados.contains(*r.codigo))
                r.codigo = a.codigosGravados.value(*r.codigo);
    }
}

// ---------------------------------------------------------------- messages over many bonds

void ResumoMensagens::registrar(const QString& matricula, const QStringList& mensagens)
{
    for (const QString& m : mensagens) {
        if (!m_vinculos.contains(m))
            m_ordem << m;
        m_vinculos[m].insert(matricula);
    }
}

void ResumoMensagens::registrarSemTercoFerias(const QString& matricula)
{
    if (!m_semTerco.contains(matricula))
        m_semTerco << matricula;
}

void ResumoMensagens::registrarLiquidoNegativo(const QString& matricula, sys::Currency liquido)
{
    for (auto& [m, v] : m_negativos)
        if (m == matricula) {
            v = liquido;   // computed again in the same run: its last net
            return;
        }
    m_negativos.emplace_back(matricula, liquido);
}

QStringList ResumoMensagens::textos() const
{
    QStringList r;
    for (const QString& m : m_ordem) {
        const int n = vinculos(m);
        r << (n == 1 ? m : m + QStringLiteral("\r\r(%1 vínculos)").arg(n));
    }
    if (const QString negativos = mensagemLiquidoNegativo(m_negativos); !negativos.isEmpty())
        r << negativos;
    if (const QString semTerco = mensagemSemTercoFerias(m_semTerco); !semTerco.isEmpty())
        r << semTerco;
    return r;
}

void ResumoMensagens::mostrar(data::MessageSink& sink)
{
    const QStringList t = textos();
    m_ordem.clear();
    m_vinculos.clear();
    m_negativos.clear();
    m_semTerco.clear();
    for (const QString& m : t)
        sink.show(data::kAppTitle, m);
}

// ---------------------------------------------------------------- negative net pay

sys::Currency liquidoDaFolha(const RegistrosMotor& registros, const FolhaMemoria& memoria)
{
    sys::Currency liquido;
    for (const PayRow* r : memoria.linhas()) {
        const EventoItem* e = registros.evento(r->cdProvento);
        if (!e || !e->acumLiquido)
            continue;
        if (r->tipoProv == QLatin1Char(kProvento)) {
            if (r->vlTotalPro)
                liquido += *r->vlTotalPro;
        } else if (r->vlTotalDsp) {
            liquido -= *r->vlTotalDsp;
        }
    }
    return liquido;
}

namespace {

// "-1.070,00": the amount as the clerk reads it on the screen.
QString valorNaTela(sys::Currency v)
{
    QString t = v.toString(2);
    const bool negativo = t.startsWith(QLatin1Char('-'));
    if (negativo)
        t.remove(0, 1);
    QString inteiros = t.section(QLatin1Char('.'), 0, 0);
    const QString centavos = t.section(QLatin1Char('.'), 1, 1);
    for (int i = int(inteiros.size()) - 3; i > 0; i -= 3)
        inteiros.insert(i, QLatin1Char('.'));
    return (negativo ? QStringLiteral("-") : QString()) + inteiros + QLatin1Char(',') + centavos;
}

} // namespace

QString mensagemLiquidoNegativo(const std::vector<std::pair<QString, sys::Currency>>& negativos)
{
    if (negativos.empty())
        return {};
    // A long list would not fit a message box: the first ones and their count.
    constexpr std::size_t kListados = 30;
    QStringList linhas;
    for (std::size_t i = 0; i < negativos.size() && i < kListados; ++i)
        linhas << QStringLiteral("%1: %2").arg(negativos[i].first.trimmed(), valorNaTela(negativos[i].second));
    if (negativos.size() > kListados)
        linhas << QStringLiteral("... e mais %1.").arg(negativos.size() - kListados);
    return QStringLiteral("%1 vínculo(s) ficaram com líquido negativo nesta folha (os descontos superam os "
                          "proventos):\r\r%2\r\rConfira os descontos e os valores digitados de cada um na manutenção "
                          "da folha; Relatórios > Folha de Pagamento > Funcionários c/ Salários Líquidos Negativos "
                          "lista todos.")
        .arg(negativos.size())
        .arg(linhas.join(QLatin1Char('\r')));
}

// ---------------------------------------------------------------- vacation without its third

bool semTercoFerias(const DadosCompetencia& competencia, const ArgumentosCalculo& argumentos,
                    const FolhaMemoria& memoria)
{
    return folhaRecebeTercoFerias(argumentos.tipoFolha)
           && competencia.feriasPorFolha.contains(chaveFeriasFolha(argumentos.matricula, argumentos.tipoFolha))
           && !memoria.temPorCopia(QStringLiteral("UT"));
}

} // namespace calculation
