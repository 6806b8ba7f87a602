// refused: ./ has no row
