/*
 * Turns symbol frequencies into a length-limited prefix code. A Huffman tree gives the code
 * lengths; while the longest exceeds the limit, the weights are flattened and the tree is built
 * again. The codes are then numbered from the lengths alone, so a reader that has the lengths can
 * rebuild the same codes.
 */
#include "prefix_code.h"

#include <algorithm>
#include <queue>
#include <stdexcept>

namespace emd {

namespace {

// Plain Huffman code lengths for at least two used symbols.
std::vector<int> huffmanLengths(const std::vector<uint64_t>& frequencies) {
    struct Node {
        uint64_t weight;
        int left, right;  // children, -1 for a leaf
    };
    std::vector<Node> nodes;
    using Item = std::pair<uint64_t, int>;  // weight, node
    // Smallest weight first; equal weights go by lower node index, which makes the lengths
    // repeatable.
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
    std::vector<int> leafOf;
    for (size_t symbol = 0; symbol < frequencies.size(); ++symbol) {
        if (frequencies[symbol] == 0) continue;
        // Leaves are pushed before any inner node, so leafOf[n] is the symbol of nodes[n].
        leafOf.push_back(static_cast<int>(symbol));
        nodes.push_back({frequencies[symbol], -1, -1});
        queue.push({frequencies[symbol], static_cast<int>(nodes.size() - 1)});
    }
    while (queue.size() > 1) {
        auto [weightA, a] = queue.top();
        queue.pop();
        auto [weightB, b] = queue.top();
        queue.pop();
        nodes.push_back({weightA + weightB, a, b});
        queue.push({weightA + weightB, static_cast<int>(nodes.size() - 1)});
    }
    std::vector<int> depth(nodes.size(), 0);
    // A parent always has a higher index than its children, so going downwards sets its depth
    // before theirs is derived from it.
    for (int node = static_cast<int>(nodes.size()) - 1; node >= 0; --node) {
        if (nodes[node].left < 0) continue;
        depth[nodes[node].left] = depth[node] + 1;
        depth[nodes[node].right] = depth[node] + 1;
    }
    std::vector<int> lengths(frequencies.size(), 0);
    for (size_t leaf = 0; leaf < leafOf.size(); ++leaf) lengths[leafOf[leaf]] = depth[leaf];
    return lengths;
}

}  // namespace

PrefixCode buildPrefixCode(const std::vector<uint64_t>& frequencies, int maxLength) {
    PrefixCode code;
    size_t used =
        std::count_if(frequencies.begin(), frequencies.end(), [](uint64_t f) { return f != 0; });
    // A tree needs two leaves; a lone root would get depth 0, which means unused.
    if (used < 2) {
        code.lengths.assign(frequencies.size(), 0);
        for (size_t symbol = 0; symbol < frequencies.size(); ++symbol)
            if (frequencies[symbol] != 0) code.lengths[symbol] = 1;
        code.codes.assign(frequencies.size(), 0);
        code.silent = true;
        return code;
    }
    // At most 2^maxLength symbols fit under the limit; min keeps the shift below 64.
    if ((uint64_t{1} << std::min(maxLength, 63)) < used)
        throw std::invalid_argument("too many symbols for the code length limit");
    // Flattening the frequencies until the tree is shallow enough keeps the
    // code complete and close to optimal.
    std::vector<uint64_t> weights = frequencies;
    for (;;) {
        code.lengths = huffmanLengths(weights);
        if (*std::max_element(code.lengths.begin(), code.lengths.end()) <= maxLength) break;
        // Halving narrows the spread, 100 and 3 becoming 51 and 2. The added 1 keeps a used symbol
        // from reaching 0 and dropping out of the code.
        for (uint64_t& weight : weights)
            if (weight != 0) weight = weight / 2 + 1;
    }
    code.codes = canonicalCodes(code.lengths);
    return code;
}

std::vector<uint32_t> canonicalCodes(const std::vector<int>& lengths) {
    std::vector<int> order;
    for (size_t symbol = 0; symbol < lengths.size(); ++symbol)
        if (lengths[symbol] != 0) order.push_back(static_cast<int>(symbol));
    // Stability keeps equal lengths in symbol order, as the canonical numbering requires.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return lengths[a] < lengths[b]; });
    std::vector<uint32_t> codes(lengths.size(), 0);
    uint32_t next = 0;
    int previousLength = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        int length = lengths[order[i]];
        // Lengths 1, 2, 3, 3 give 0, 10, 110, 111 in binary: (0 + 1) << 1 = 2, (2 + 1) << 1 = 6,
        // then 7.
        if (i > 0) next = (next + 1) << (length - previousLength);
        codes[order[i]] = next;
        previousLength = length;
    }
    return codes;
}

}  // namespace emd
