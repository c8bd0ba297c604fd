// The month's items (INTEGRAFOL540) read once, sorted for each generator's walk, with their
// bond-type and item tables (INTEGRAFOL420, 440) and the paid bonds (INTEGRAFOL500). Takes the
// competence and the run's reads opened ahead; gives IR its codes, CR, FP and AF their walks,
// and AP its paid bonds and the registrations with class-"O" items.

#include "sim/IntegracaoSIMEtapas.h"

namespace sim {

namespace integracao_detail {

ItensCompetencia::ItensCompetencia(const ContextoIntegracao& c, const ParametrosIntegracao& p, ItensDoMes& doMes,
                                   const std::vector<Percurso>& percursos, qsizetype memoria)
    : m_postos(std::make_unique<Postos>())
{
    for (const Percurso w : percursos)
        m_ordens[std::size_t(w)] = std::make_unique<Ordem>(
            Menor{m_postos.get(), w},
            falhaArquivoTemporario(QStringLiteral("dos itens remuneratórios da competência")), memoria);
    const std::unique_ptr<LeitorGerador> leitor = leituraLonga(c, kSelecao, parametros(p));
    LeitorGerador& q = *leitor;
    // The selection's column of each of this row's columns (the item, class and registration
    // are read first, for the month's part).
    static constexpr int kNaSelecao[kMat] = {4, 5, 3, 6, 7, 1, 2};
    const QStringView ano = data::semBrancosFinais(p.ano);
    std::array<Distintos, kColunas>& lidos = m_postos->textos;
    QSet<QString> codigosVistos; // the month's codes as the database compares them
    // Each column's bytes as read: a text is made and looked up only when its bytes come
    // for the first time (numbered), or, for the registration (rows of a bond come
    // together), when they differ from the row before's.
    std::array<BytesLidos, kMat> colunas;
    colunas[kMatricula] = BytesLidos(false);
    std::array<std::vector<qint64>, kMat> numerosDosBytes; // by the bytes' number; -1 not yet
    std::vector<qint8> classesO;                            // by the class bytes' number
    qint64 numeroMatricula = -1;                            // the registration's, while its bytes stay
    QByteArray ultimaO; // the bytes of the last registration with a class-"O" item
    bool primeiroO = true;
    BytesLidos anos(false); // the year column, and whether its bytes are the competence's year
    bool doAno = false;
    // The distinct pairs of bond type and payroll letter, as first met.
    std::unordered_map<quint64, quint32> pares;
    std::array<quint32, kMat> numeros;
    Registro registro;
    // A text's number in a column; a registration met for the first time gets its part from
    // the second character on numbered too.
    const auto numero = [&](std::size_t col, const QString& texto) {
        const quint32 antes = lidos[col].quantos();
        const quint32 n = lidos[col].lugar(texto);
        if (col == kMatricula && n == antes)
            m_postos->matDe.push_back(lidos[kMat].lugar(QString::fromUtf8(lidos[col].de(n)).mid(1)));
        return n;
    };
    while (q.next()) {
        for (int col : {kItem, kClasse, kMatricula})
            numeros[std::size_t(col)] = colunas[std::size_t(col)].ler(q, kNaSelecao[col]);
        const quint32 item = numeros[kItem], classe = numeros[kClasse];
        if (item == BytesLidos::kNulo || colunas[kItem].nova()) {
            const QString codigo = q.v(kNaSelecao[kItem]).toString();
            if (QString k = data::semBrancosFinais(codigo).toString(); !codigosVistos.contains(k)) {
                codigosVistos.insert(k);
                doMes.codigos << codigo;
            }
        }
        bool classeO;
        if (classe == BytesLidos::kNulo) {
            classeO = data::semBrancosFinais(q.v(kNaSelecao[kClasse]).toString()) == u"O";
        } else {
            if (classe >= classesO.size())
                classesO.resize(classe + 1, -1);
            if (classesO[classe] < 0)
                classesO[classe] = data::semBrancosFinais(q.v(kNaSelecao[kClasse]).toString()) == u"O" ? 1 : 0;
            classeO = classesO[classe] != 0;
        }
        const BytesLidos& matricula = colunas[kMatricula];
        if (matricula.mudou())
            numeroMatricula = -1;
        if (classeO && (primeiroO || numeros[kMatricula] == BytesLidos::kNulo || matricula.bytes() != ultimaO)) {
            ultimaO = matricula.bytes().toByteArray();
            primeiroO = false;
            doMes.classeO.insert(q.v(kNaSelecao[kMatricula]).toString().trimmed().mid(1));
        }
        if (const quint32 a = anos.ler(q, 0); a == BytesLidos::kNulo || anos.mudou())
            doAno = data::semBrancosFinais(q.v(0).toString()) == ano;
        if (!doAno)
            continue;
        for (int col : {kSecreta, kSetor, kVinculo, kPagamento})
            numeros[std::size_t(col)] = colunas[std::size_t(col)].ler(q, kNaSelecao[col]);
        for (std::size_t col = 0; col < kMat; ++col) {
            const quint32 n = numeros[col];
            if (n == BytesLidos::kNulo) {
                registro.numeros[col] = numero(col, q.v(kNaSelecao[col]).toString());
                continue;
            }
            if (col == kMatricula) {
                if (numeroMatricula < 0)
                    numeroMatricula = numero(col, q.v(kNaSelecao[col]).toString());
                registro.numeros[col] = quint32(numeroMatricula);
                continue;
            }
            std::vector<qint64>& dosBytes = numerosDosBytes[col];
            if (n >= dosBytes.size())
                dosBytes.resize(n + 1, -1);
            if (dosBytes[n] < 0)
                dosBytes[n] = numero(col, q.v(kNaSelecao[col]).toString());
            registro.numeros[col] = quint32(dosBytes[n]);
        }
        const quint64 par = (quint64(registro.numeros[kVinculo]) << 32) | registro.numeros[kPagamento];
        if (pares.try_emplace(par, quint32(pares.size())).second)
            m_pares.push_back({registro.numeros[kVinculo], registro.numeros[kPagamento]});
        registro.valor = q.v(8).toCurrency().raw();
        for (const std::unique_ptr<Ordem>& o : m_ordens)
            if (o)
                o->acrescentar(QByteArrayView(reinterpret_cast<const char*>(&registro), sizeof registro));
        ++m_quantas;
    }
    for (BytesLidos& lidas : colunas)
        lidas = BytesLidos();
    std::sort(doMes.codigos.begin(), doMes.codigos.end(),
              [](const QString& a, const QString& b) { return data::compararTextoComoBanco(a, b) < 0; });
    // Each column's texts in the database's order; the rows' numbers made places in it as
    // they come back.
    for (int col = 0; col < kColunas; ++col) {
        const std::vector<quint32> ordem = m_postos->atualizar(col);
        Textos& textosColuna = m_valores[std::size_t(col)];
        for (const quint32 n : ordem)
            textosColuna.anexar(lidos[std::size_t(col)].de(n));
        textosColuna.utf8.squeeze();
        textosColuna.fins.shrink_to_fit();
        lidos[std::size_t(col)] = {};
    }
    for (auto& [vinculo, pagamento] : m_pares) {
        vinculo = m_postos->lugar[kVinculo][vinculo];
        pagamento = m_postos->lugar[kPagamento][pagamento];
    }
}

TabelasItens::TabelasItens(const ContextoIntegracao& c, const ParametrosIntegracao& p, const ItensCompetencia& todos,
                           PagosDosItens* lidos)
    : m_todos(todos)
{
    const FuncaoGeral::SqlParams ano{{QStringLiteral("ANO"), p.ano}};
    {
        QHash<QString, QString> vinculos;
        LeitorGerador q(c.tx, c.env,
                        QStringLiteral("SELECT CDVINCULO, TPVINCULO FROM INTEGRAFOL420 WHERE EXERCICIO = :ANO"), ano);
        while (q.next())
            vinculos.insert(comoBanco(q.v(0)), q.v(1).toString().trimmed());
        for (quint32 v = 0; v < todos.distintos(I::kVinculo); ++v)
            m_tipoVinculo.push_back(vinculos.value(todos.valor(I::kVinculo, v)));
    }
    {
        QHash<QString, Item> itens;
        LeitorGerador q(c.tx, c.env,
                        QStringLiteral("SELECT CDITEMREMU, TPITEMREMU, GRITEMREMU, SUGRUPITEM FROM INTEGRAFOL440 "
                                       "WHERE EXERCICIO = :ANO"),
                        ano);
        while (q.next())
            itens.insert(comoBanco(q.v(0)),
                         {q.v(1).toString().trimmed(), q.v(2).toString().trimmed(), q.v(3).toString().trimmed()});
        for (quint32 i = 0; i < todos.distintos(I::kItem); ++i)
            m_itens.push_back(itens.value(todos.valor(I::kItem, i)));
    }
    // The court payroll type (bond-type kind and payroll letter) of each distinct pair the
    // rows have.
    for (const auto& [v, f] : todos.pares()) {
        m_tipoDoPar.emplace((quint64(v) << 32) | f, quint32(m_tiposFolha.size()));
        m_tiposFolha.push_back(m_tipoVinculo[v] + todos.valor(I::kPagamento, f).trimmed().left(1));
    }
    if (lidos) {
        m_pagos = std::move(lidos->pagos);
    } else {
        PagosDosItens proprios;
        const FuncaoGeral::SqlParams competencia{{QStringLiteral("ANO"), p.ano},
                                                 {QStringLiteral("COMP"), compIntegracao(p)}};
        LeitorGerador q(c.tx, c.env,
                        QStringLiteral("SELECT CDMATRICUL, CDSECRETA, CDSETOR FROM INTEGRAFOL500 WHERE EXERCICIO = :ANO "
                                       "AND DTCOMPFPAG = :COMP AND FRMINGRESS IS NOT NULL"),
                        competencia, Abertura::Adiante);
        while (q.next())
            proprios.anotar(todos, q.v(0).toString(), q.v(1).toString(), q.v(2).toString());
        proprios.ordenar();
        m_pagos = std::move(proprios.pagos);
    }
}

std::vector<EventoDoItem> eventosDosItens(const ParametrosIntegracao& p, const Eventos& eventos,
                                          const ItensCompetencia& itens)
{
    std::vector<EventoDoItem> r;
    for (quint32 i = 0; i < itens.distintos(ItensCompetencia::kItem); ++i) {
        const QString item = itens.valor(ItensCompetencia::kItem, i).trimmed();
        Evento e = eventos.de(item);
        QString codigo = codigoItemIntegracao(p, e, item);
        r.push_back({std::move(e), std::move(codigo)});
    }
    return r;
}

// The agents' walk takes the paid bonds from the run's shared read when there is one (once: a
// second walk reads them again), or reads them alone.
BondsPagos::BondsPagos(const ContextoIntegracao& c, const ParametrosIntegracao& p)
{
    if (c.leituras) {
        LeiturasIntegracao::Dados proprias;
        LeiturasIntegracao::Dados& lidas = leituras(c, p, proprias);
        lidas.lerPagos(c, p);
        if (lidas.bondsPagos) {
            *this = std::move(*lidas.bondsPagos);
            lidas.bondsPagos.reset();
            return;
        }
    }
    LeitorGerador q(c.tx, c.env,
                    QStringLiteral("SELECT CDSECRETA, CDSETOR, SUBSTRING(CDMATRICUL FROM 2) AS MAT FROM INTEGRAFOL500 "
                                   "WHERE EXERCICIO = :ANO AND DTCOMPFPAG = :COMP"),
                    {{QStringLiteral("ANO"), p.ano}, {QStringLiteral("COMP"), compIntegracao(p)}}, Abertura::Adiante);
    while (q.next())
        adicionar(q.v(0), q.v(1), q.v(2).toString());
    ordenar();
}

} // namespace integracao_detail

} // namespace sim
