// refused: docs/ holds no C++
